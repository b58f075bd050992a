/*
 * Builds a dialog with one editable angle field above Ok and Cancel. Accepting is refused until
 * ParseNumber reads the field as a number, and only then is the angle stored for GetAngle.
 */
#include "app/shell/dialogs/rotate_view_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "app/shell/dialogs/dialog_texts.h"
#include "app/shell/number_text.h"
#include "app/shell/ui_services.h"

namespace tracemill {

RotateViewDialog::RotateViewDialog(QWidget* parent) : QDialog(parent), angleField_(new QComboBox(this)) {
    setWindowTitle(DialogText("RotateViewDlgCaption", "Rotate view"));
    angleField_->setEditable(true);
    // NoInsert keeps Enter from adding the typed text to the list, so the combo box acts as a
    // plain edit field.
    angleField_->setInsertPolicy(QComboBox::NoInsert);
    angleField_->setEditText("0.0");
    auto* label = new QLabel(DialogText("RotateViewDlgAngleLab", "Rotate angle"), this);
    label->setBuddy(angleField_);
    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(angleField_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    SetOkCancelTexts(*buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void RotateViewDialog::accept() {
    double angle = 0.0;
    // If the text does not parse, angle_ keeps its earlier value and the message is shown. Focus
    // then goes back to the field, so the user can correct it while the dialog stays open.
    if (!ParseNumber(angleField_->currentText().toStdString(), angle)) {
        CUiServices::Get().ShowMessage(DialogText("ParamError", "Parameter error!").toStdString(), this);
        angleField_->setFocus();
        return;
    }
    angle_ = angle;
    QDialog::accept();
}

} // namespace tracemill
