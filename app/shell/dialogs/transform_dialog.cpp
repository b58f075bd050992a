#include "app/shell/dialogs/transform_dialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "app/services/language_texts.h"
#include "app/shell/dialogs/dialog_texts.h"
#include "app/shell/ui_services.h"

namespace tracemill {
namespace {

// A log line shown whole: wrapped to the width of the list, between words where it can and
// inside a long path where it must, so that the end of a target name ("plan-2.bmp") is never
// out of sight.
class WrappedLogLineDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const int width = TextWidth(option);
        QTextLayout layout(index.data().toString(), option.font);
        return {width + 2 * kMargin, int(std::ceil(Lay(layout, width))) + 2 * kMargin};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        const QString text = item.text;
        item.text.clear();
        const QWidget* view = item.widget;
        (view ? view->style() : QApplication::style())->drawControl(QStyle::CE_ItemViewItem, &item, painter, view);
        QTextLayout layout(text, item.font);
        Lay(layout, item.rect.width() - 2 * kMargin);
        painter->save();
        painter->setPen(item.palette.color(item.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                              : QPalette::Text));
        layout.draw(painter, QPointF(item.rect.left() + kMargin, item.rect.top() + kMargin));
        painter->restore();
    }

private:
    static constexpr int kMargin = 2;

    // The room for text: the list's own width, less the margins.
    static int TextWidth(const QStyleOptionViewItem& option) {
        const auto* view = qobject_cast<const QAbstractScrollArea*>(option.widget);
        const int room = view ? view->viewport()->width() : option.rect.width();
        return std::max(room - 2 * kMargin, 1);
    }
    // Lays the text out in lines of `width`; the height they take.
    static qreal Lay(QTextLayout& layout, int width) {
        QTextOption wrap;
        wrap.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(wrap);
        qreal height = 0;
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(std::max(width, 1));
            line.setPosition(QPointF(0, height));
            height += line.height();
        }
        layout.endLayout();
        return height;
    }
};

} // namespace

CTransformDialog::CTransformDialog(BatchRunSettings settings, BatchWorkerOptions workers, QWidget* parent)
    : QDialog(parent), run_(std::make_unique<CBatchRun>(std::move(settings), *this)), log_(new QListWidget(this)),
      totalBar_(new QProgressBar(this)), status_(new QLabel(this)), fileBar_(new QProgressBar(this)),
      stop_(new QPushButton(DialogText("TransformClose", "&Close"), this)),
      saveReport_(new QPushButton(DialogText("TransformSaveReport", "Save &Report"), this)) {
    run_->SetWorkers(std::move(workers));
    setWindowTitle(DialogText("TransformDlgCaption", "Transforming..."));
    totalBar_->setRange(0, 1);
    totalBar_->setValue(0);
    fileBar_->setRange(0, 100);
    fileBar_->setValue(0);
    status_->setTextFormat(Qt::PlainText);
    status_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Lines wrap to the window's width and are laid out again when it changes.
    log_->setItemDelegate(new WrappedLogLineDelegate(log_));
    log_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    log_->setResizeMode(QListView::Adjust);
    log_->setUniformItemSizes(false);
    log_->setWordWrap(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(stop_);
    buttons->addWidget(saveReport_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(log_, 1);
    layout->addWidget(new QLabel(DialogText("TransformTotalProgress", "Total progress"), this));
    layout->addWidget(totalBar_);
    layout->addWidget(status_);
    layout->addWidget(fileBar_);
    layout->addLayout(buttons);
    resize(560, 420);

    connect(stop_, &QPushButton::clicked, this, [this] { OnStopOrClose(); });
    connect(saveReport_, &QPushButton::clicked, this, [this] { OnSaveReport(); });
}

CTransformDialog::~CTransformDialog() = default;

BatchWorkerOptions CTransformDialog::ProgramWorkers() {
    BatchWorkerOptions workers;
    workers.count = std::max(1, QThread::idealThreadCount());
    workers.program = QCoreApplication::applicationFilePath().toStdString();
    return workers;
}

void CTransformDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The run starts once the window is on the screen, from the event loop.
    if (started_) return;
    started_ = true;
    QTimer::singleShot(0, this, [this] { RunBatch(); });
}

void CTransformDialog::RunBatch() {
    saveReport_->setEnabled(false);
    stop_->setText(DialogText("TransformStop", "&Stop"));
    run_->RunTransform();
    stop_->setText(DialogText("TransformClose", "&Close"));
    stop_->setEnabled(true);
    saveReport_->setEnabled(true);
    finished_ = true;
}

void CTransformDialog::OnStopOrClose() {
    if (run_->IsRunning()) {
        run_->RequestStop();
    } else {
        QDialog::reject();
    }
}

void CTransformDialog::reject() { OnStopOrClose(); }

void CTransformDialog::closeEvent(QCloseEvent* event) {
    // Closing the window while the run is under way is Stop: the window closes with Close.
    if (run_->IsRunning()) {
        run_->RequestStop();
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void CTransformDialog::OnSaveReport() {
    const std::string path = CUiServices::Get().AskSaveFileName(
        "", "TracemillReport.txt", LookupText("TextFileName", "Text file(*.txt)") + "|*.txt||", "txt", this);
    if (path.empty()) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::string reason;
    const bool saved = run_->SaveReport(path, reason);
    QApplication::restoreOverrideCursor();
    if (!saved) CUiServices::Get().ShowMessage(LookupText("TransformSaveReportError", "Save report error") + "\n" + reason, this);
}

void CTransformDialog::SetTotalRange(int files) { totalBar_->setRange(0, std::max(files, 1)); }
void CTransformDialog::SetTotalPos(int done) { totalBar_->setValue(done); }
void CTransformDialog::SetFilePos(int percent) { fileBar_->setValue(std::clamp(percent, 0, 100)); }
void CTransformDialog::SetStatus(const std::string& line) {
    // While stopping, the line tells what the run waits for.
    if (stopping_) return;
    statusText_ = QString::fromStdString(line);
    ShowStatus();
}

void CTransformDialog::RunStopping(const std::string& waitingFor) {
    stopping_ = true;
    stop_->setEnabled(false);
    setWindowTitle(DialogText("TransformStoppingCaption", "Stopping..."));
    statusText_ = QString::fromStdString(waitingFor);
    ShowStatus();
}

void CTransformDialog::ShowStatus() {
    // The line of the file under way is cut in its middle to the window's width (its whole text
    // in the tooltip): a long path no longer makes the window wider than the screen. What a
    // stopping run waits for is a sentence and the files' names, shown whole over as many lines
    // as it takes: cut in its middle it read "Waiting...h: big01.dxf".
    status_->setWordWrap(stopping_);
    status_->setText(stopping_ ? statusText_
                               : status_->fontMetrics().elidedText(statusText_, Qt::ElideMiddle,
                                                                   status_->contentsRect().width()));
    status_->setToolTip(statusText_);
}

void CTransformDialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    ShowStatus();
}

void CTransformDialog::AddLogLine(const std::string& line) {
    log_->addItem(QString::fromStdString(line));
    log_->scrollToBottom();
}

void CTransformDialog::ShowMessage(const std::string& message) { CUiServices::Get().ShowMessage(message, this); }

void CTransformDialog::RunEnded(const std::string& outcome) {
    // The title and the status line no longer speak of a file under way once nothing is.
    setWindowTitle(QString::fromStdString(outcome));
    stopping_ = false;
    statusText_ = QString::fromStdString(outcome);
    ShowStatus();
}

bool CTransformDialog::AskOverwrite(const std::string& question) { return CUiServices::Get().AskYesNo(question, this); }

std::string CTransformDialog::AskTargetName(const std::string& name, const std::string& filter) {
    return CUiServices::Get().AskSaveFileName("", name, filter, "", this);
}

void CTransformDialog::Pump() { QApplication::processEvents(); }

} // namespace tracemill
