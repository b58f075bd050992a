/*
 * Draws the two angle dials and runs the viewpoint dialog, whose edits and dials stay in step
 * through one event filter. The constructor reads the drawing's view angles once and keeps them in
 * degrees, both as the current angles and as the initial ones the red needles show. Typing, dial
 * clicks and the plan view button all go through SetXAxisAngle or SetXYPlaneAngle, which normalise
 * the value, write it into the edit and repaint the dial. Only accept writes the angles back to
 * the drawing, in radians.
 */
#include "app/shell/dialogs/viewpoint_dialog.h"

#include <QDialogButtonBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "app/render/drawing_object.h"
#include "app/shell/dialogs/dialog_texts.h"
#include "app/shell/number_text.h"
#include "app/shell/property_dialog_rules.h"
#include "app/shell/ui_services.h"
#include "app/shell/widgets/color_edit.h"
#include "app/shell/widgets/link_static.h"
#include "base/math_constants.h"

namespace tracemill {
namespace {

double radians(double degrees) { return degrees / 180.0 * kPi; }

// The point at `degrees` and `radius` from the centre, y downwards on the screen.
QPoint at(QPoint centre, double degrees, double radius) {
    const double a = radians(degrees);
    // Each offset is truncated towards zero, not rounded, and the sine is subtracted because
    // screen y grows downwards; e.g. 90 degrees at radius 50 from (100, 100) gives (100, 50).
    return {centre.x() + int(std::trunc(std::cos(a) * radius)), centre.y() - int(std::trunc(std::sin(a) * radius))};
}

QPen pen(const QColor& color, Qt::PenStyle style = Qt::SolidLine) { return QPen(color, 0, style); }

const QColor kRed(255, 0, 0);

} // namespace

// The box comes from XAxisDialGeometry; drawing is done without antialiasing between save and
// restore, so the caller's painter state is left as it was.
void DrawXAxisDial(QPainter& painter, QSize size, const QColor& face, double initial, double current) {
    const XAxisDial dial = XAxisDialGeometry(size.width(), size.height());
    const QPoint centre(dial.cx, dial.cy);
    const int r = dial.radius;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    // A QRect made from two corners includes both, so right - 1 and bottom - 1 keep the fill and
    // the frame inside the edges the geometry gives.
    painter.fillRect(QRect(QPoint(dial.left, dial.top), QPoint(dial.right - 1, dial.bottom - 1)), face);
    painter.setPen(pen(kRed));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRect(QPoint(dial.left, dial.top), QPoint(dial.right - 1, dial.bottom - 1)));
    painter.drawEllipse(centre, r, r);
    painter.drawLine(centre, at(centre, initial, r - 5));
    painter.setPen(pen(kRed, Qt::DotLine));
    painter.drawLine(centre, QPoint(dial.cx + r, dial.cy));
    const QFontMetrics metrics = painter.fontMetrics();
    // Eight red dividers run from the circle at 22.5, 67.5 and so on up to 337.5 degrees out to
    // the box: k 1 and 8 end on the right edge, 2 and 3 on the top, 4 and 5 on the left, 6 and 7
    // on the bottom.
    for (int k = 1; k <= 8; ++k) {
        const double a = 45.0 * k - 22.5;
        const double t = std::tan(radians(a)), c = std::cos(radians(a));
        QPoint end;
        if (k == 1 || k == 8) end = {dial.right, dial.cy - int(std::trunc(t * (dial.right - dial.cx)))};
        else if (k == 2 || k == 3) end = {dial.cx + int(std::trunc(c * (dial.cy - dial.top))), dial.top};
        else if (k == 4 || k == 5) end = {dial.left, dial.cy + int(std::trunc(t * (dial.cx - dial.left)))};
        else end = {dial.cx - int(std::trunc(c * (dial.top - dial.cy))), dial.bottom};
        painter.setPen(pen(kRed));
        painter.drawLine(at(centre, a, r), end);

        // The labels are 45, 90 and so on up to 315, and 0 in place of 360 for k = 8; each gets a
        // black tick from the circle 10 pixels outward.
        const int label = k == 8 ? 0 : 45 * k;
        const QString text = QString::number(label);
        const int w = metrics.horizontalAdvance(text), h = metrics.height();
        QPoint p = at(centre, label, r + 10);
        // The text box starts at the label point and is shifted per direction to lie outside the
        // circle; e.g. 180 (k = 4) moves left by its width plus 2 and up by half its height.
        switch (k) {
        case 1: p += QPoint(0, -(h + 1)); break;
        case 2: p += QPoint(-w / 2, -h); break;
        case 3: p += QPoint(-(w / 2 + 2), -(h + 2)); break;
        case 4: p += QPoint(-(w + 2), -h / 2); break;
        case 5: p += QPoint(4 - w, 1); break;
        case 6: p += QPoint(-w / 2, 2); break;
        case 7: p += QPoint(2 - w / 2, 2); break;
        default: p += QPoint(3, -h / 2); break;
        }
        painter.setPen(pen(Qt::black));
        painter.drawText(QRect(p, QSize(w, h)), Qt::AlignLeft | Qt::AlignTop, text);
        painter.drawLine(at(centre, label, r), at(centre, label, r + 10));
    }
    painter.setPen(pen(Qt::black));
    // The black needle is drawn last, so it covers the red one when the angle has not changed.
    painter.drawLine(centre, at(centre, current, r - 5));
    painter.restore();
}

void DrawXYPlaneDial(QPainter& painter, QSize size, const QColor& face, double initial, double current) {
    // The half ring is centred on the middle of the left edge, between the radius
    // XYPlaneDialOuterRadius gives and one 30 pixels smaller.
    const int outer = XYPlaneDialOuterRadius(size.height()), inner = outer - 30;
    const QPoint centre(0, size.height() / 2);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(QRect(QPoint(0, 0), size), face);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(pen(kRed));
    painter.drawLine(centre, at(centre, initial, inner - 5));
    painter.drawLine(QPoint(0, centre.y() + inner), QPoint(0, centre.y() + outer));
    painter.drawLine(QPoint(0, centre.y() - inner), QPoint(0, centre.y() - outer));
    for (int radius : {inner, outer})
        painter.drawArc(QRect(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius), -90 * 16, 180 * 16);
    painter.setPen(pen(kRed, Qt::DotLine));
    painter.drawLine(centre, QPoint(inner, centre.y()));
    const QFontMetrics metrics = painter.fontMetrics();
    // Each sector gets a red divider across the ring and a black tick 10 pixels out from the inner
    // circle. Its label sits in a column 15 pixels right of the outer circle, level with the label
    // angle on that circle but never above the top, with a leader line to it.
    for (const XYPlaneSector& sector : kXYPlaneSectors) {
        painter.setPen(pen(kRed));
        painter.drawLine(at(centre, sector.divider, inner), at(centre, sector.divider, outer));
        painter.setPen(pen(Qt::black));
        painter.drawLine(at(centre, sector.label, inner), at(centre, sector.label, inner + 10));
        const QString text = QString::number(sector.label);
        const int h = metrics.height();
        const int level = centre.y() - int(std::trunc(std::sin(radians(sector.label)) * outer));
        const int x = outer + 15;
        painter.drawText(QRect(QPoint(x, std::max(0, level - h / 2)), QSize(metrics.horizontalAdvance(text), h)),
                         Qt::AlignLeft | Qt::AlignTop, text);
        painter.drawLine(at(centre, sector.label, outer), QPoint(x - 5, level));
    }
    painter.setPen(pen(Qt::black));
    painter.drawLine(centre, at(centre, current, inner - 5));
    painter.restore();
}

ViewpointPresetsDialog::ViewpointPresetsDialog(CDrawingObject& drawing, QWidget* parent)
    : QDialog(parent), drawing_(drawing), xAxisEdit_(new ColorEdit(this)), xyPlaneEdit_(new ColorEdit(this)),
      xAxisDial_(new BlankStatic(this)), xyPlaneDial_(new BlankStatic(this)),
      planView_(new QPushButton(DialogText("ViewAngleSetPlan", "Set to Plan &View"), this)) {
    setWindowTitle(DialogText("ViewAngleDlgCaption", "Viewpoint Presets"));
    double inXY = 0.0, fromXY = 0.0;
    const ViewBlock view = drawing_.GetView();
    // GetViewpointAngles yields radians; the initial angles are kept only for the red needles.
    CDrawingObject::GetViewpointAngles(&view, &inXY, &fromXY);
    initialXAxis_ = xAxis_ = inXY / kPi * 180.0;
    initialXYPlane_ = xyPlane_ = fromXY / kPi * 180.0;
    xAxisEdit_->setText(QString::fromStdString(FormatNumber(xAxis_, 6)));
    xyPlaneEdit_->setText(QString::fromStdString(FormatNumber(xyPlane_, 6)));
    // Each edit gets SignedNumberFilter as its key filter and the dialog as its event filter,
    // which handles Enter and loss of focus.
    for (ColorEdit* edit : {xAxisEdit_, xyPlaneEdit_}) {
        edit->SetKeyFilter(nullptr, SignedNumberFilter);
        edit->installEventFilter(this);
    }
    // The sizes are fixed because both the drawing and the click handling derive the dial geometry
    // from the widget's size.
    xAxisDial_->setFixedSize(220, 200);
    xyPlaneDial_->setFixedSize(130, 200);
    for (BlankStatic* dial : {xAxisDial_, xyPlaneDial_}) dial->installEventFilter(this);
    planView_->setAutoDefault(false);
    connect(planView_, &QPushButton::clicked, this, [this] {
        SetXAxisAngle(kPlanViewXAxisAngle);
        SetXYPlaneAngle(kPlanViewXYPlaneAngle);
    });

    auto* group = new QGroupBox(DialogText("ViewAngleSetAngle", "Set Viewing Angles"), this);
    auto* grid = new QGridLayout(group);
    grid->addWidget(xAxisDial_, 0, 0);
    grid->addWidget(xyPlaneDial_, 0, 1);
    auto* xAxisLabel = new QLabel(DialogText("ViewAngleXAxis", "From X Axis"), group);
    auto* xyPlaneLabel = new QLabel(DialogText("ViewAngleXYAngle", "XY Plane"), group);
    xAxisLabel->setBuddy(xAxisEdit_);
    xyPlaneLabel->setBuddy(xyPlaneEdit_);
    grid->addWidget(xAxisLabel, 1, 0);
    grid->addWidget(xyPlaneLabel, 1, 1);
    grid->addWidget(xAxisEdit_, 2, 0);
    grid->addWidget(xyPlaneEdit_, 2, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    SetOkCancelTexts(*buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(planView_, 0, Qt::AlignLeft);
    layout->addWidget(buttons);
}

void ViewpointPresetsDialog::SetXAxisAngle(double degrees) {
    xAxis_ = NormaliseXAxisAngle(degrees);
    xAxisEdit_->setText(QString::fromStdString(FormatNumber(xAxis_, 6)));
    xAxisDial_->update();
}

void ViewpointPresetsDialog::SetXYPlaneAngle(double degrees) {
    xyPlane_ = NormaliseXYPlaneAngle(degrees);
    xyPlaneEdit_->setText(QString::fromStdString(FormatNumber(xyPlane_, 6)));
    xyPlaneDial_->update();
}

bool ViewpointPresetsDialog::ApplyEdit(ColorEdit* edit) {
    double degrees = 0.0;
    if (!ParseNumber(edit->text().toStdString(), degrees)) {
        // reporting_ stays set while the message is open, so the edit losing focus to the message
        // box does not run ApplyEdit a second time.
        reporting_ = true;
        CUiServices::Get().ShowMessage(DialogText("ParamError", "Parameter error!").toStdString(), this);
        reporting_ = false;
        edit->setFocus();
        return false;
    }
    if (edit == xAxisEdit_) SetXAxisAngle(degrees);
    else SetXYPlaneAngle(degrees);
    return true;
}

void ViewpointPresetsDialog::OnDialClick(QWidget* dial, QPoint point) {
    if (dial == xAxisDial_) {
        // The click becomes an offset from the dial centre, with y upwards, before
        // XAxisDialClickAngle turns it into degrees.
        const tracemill::XAxisDial geometry = XAxisDialGeometry(dial->width(), dial->height());
        SetXAxisAngle(XAxisDialClickAngle(point.x() - geometry.cx, geometry.cy - point.y(), geometry.radius));
    } else {
        // The half ring's centre is on the left edge, so x is already the offset; y is measured
        // upwards from the middle, against the inner radius.
        const int middle = dial->height() / 2;
        SetXYPlaneAngle(XYPlaneDialClickAngle(point.x(), middle - point.y(), XYPlaneDialInnerRadius(dial->height())));
    }
}

bool ViewpointPresetsDialog::eventFilter(QObject* watched, QEvent* event) {
    const bool isEdit = watched == xAxisEdit_ || watched == xyPlaneEdit_;
    const bool isDial = watched == xAxisDial_ || watched == xyPlaneDial_;
    // The dial's painting is done here and the event is consumed; the face is the dialog's button
    // colour.
    if (isDial && event->type() == QEvent::Paint) {
        auto* dial = static_cast<QWidget*>(watched);
        QPainter painter(dial);
        const QColor face = palette().color(QPalette::Button);
        if (dial == xAxisDial_) DrawXAxisDial(painter, dial->size(), face, initialXAxis_, xAxis_);
        else DrawXYPlaneDial(painter, dial->size(), face, initialXYPlane_, xyPlane_);
        return true;
    }
    // Every press on a dial is consumed, but only the left button sets an angle.
    if (isDial && event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) OnDialClick(static_cast<QWidget*>(watched), mouse->position().toPoint());
        return true;
    }
    if (isEdit && event->type() == QEvent::FocusOut && !reporting_) {
        // Leaving the edit for another control of the dialog, not the dialog for a window.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Focus lost to window activation or to a popup leaves the text unchecked; moving to
        // another control applies it.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            ApplyEdit(static_cast<ColorEdit*>(watched));
    } else if (isEdit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Enter or Return applies the edit and is swallowed here, so it does not also reach the
        // dialog.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            ApplyEdit(static_cast<ColorEdit*>(watched));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void ViewpointPresetsDialog::accept() {
    for (ColorEdit* edit : {xAxisEdit_, xyPlaneEdit_}) {
        // While an edit has the focus, only that edit is applied and the dialog stays open, even
        // when the text is valid.
        if (edit->hasFocus()) {
            ApplyEdit(edit);
            return;
        }
    }
    // Otherwise both edits are read again; the first one that is not a number stops here, and the
    // drawing stays unchanged.
    for (ColorEdit* edit : {xAxisEdit_, xyPlaneEdit_}) {
        if (!ApplyEdit(edit)) return;
    }
    drawing_.SetViewpointAngles(radians(xAxis_), radians(xyPlane_));
    QDialog::accept();
}

} // namespace tracemill
