/*
 * Builds and runs the batch recover window. The input list belongs to a CDrawingListRows, which
 * fills it from the Add buttons and calls UpdateButtons on every change. Recover reads the two
 * check boxes into RecoverOptions and builds a fresh CBatchRecover. It runs that over the list in
 * this thread, moving the bar after each drawing, then fills the result tree and summary from the
 * run's rows. SaveAndShowReport only works once a run exists, because it writes that run's report
 * and hands the file to the desktop.
 */
#include "app/shell/dialogs/batch_recover_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "app/services/language_texts.h"
#include "app/shell/dialogs/dialog_texts.h"
#include "app/shell/dialogs/drawing_list_rows.h"
#include "app/shell/ui_services.h"
#include "app/shell/ui_text.h"
#include "app/shell/widgets/text_room.h"

namespace tracemill {
namespace {

using ui::qs;

// The types Add Files offers.
std::string recoverFilesFilter() {
    // Pairs of a description and its patterns, joined by '|' and ended by '||'. The first entry
    // takes all three types at once.
    return LookupText("OnlyDrawingType", "All drawing type(*.dwg,*.dxf,*.dwt)") +
           "|*.dwg;*.dxf;*.dwt|" + LookupText("DrawingType", "Drawing type(*.dwg)") + "|*.dwg|" +
           LookupText("DxfType", "DXF type(*.dxf)") + "|*.dxf|" +
           LookupText("DwtType", "drawing template file(*.dwt)") + "|*.dwt||";
}

} // namespace

// drawings_ is built last and is given *input_, so the list box must already exist. Members are
// built in their declaration order, which is why drawings_ is declared after the widgets.
CBatchRecoverDialog::CBatchRecoverDialog(QWidget* parent)
    : QDialog(parent), input_(new QListWidget(this)), results_(new QTreeWidget(this)),
      progress_(new QProgressBar(this)), summary_(new QLabel(this)),
      appendSuffix_(new QCheckBox(
          DialogText("RecoverAppendSuffix", "Appen&d suffix \"_Recover\" to the filename when save the recovered file"), this)),
      saveWithoutErrors_(
          new QCheckBox(DialogText("RecoverSaveNoErrorFile", "&Save drawing file even if which have no error"), this)),
      add_(new QPushButton(DialogText("RecoverAddDwg", "&Add drawings"), this)),
      addFolder_(new QPushButton(DialogText("RecoverAddFolder", "Add All drawings of &folder"), this)),
      remove_(new QPushButton(DialogText("RecoverRemoveDwg", "Remo&ve drawings"), this)),
      clear_(new QPushButton(DialogText("RecoverClearDwg", "C&lear"), this)),
      recoverButton_(new QPushButton(DialogText("RecoverBeginRecover", "&Recover"), this)),
      report_(new QPushButton(DialogText("RecoverSaveShowReport", "Save and show the report..."), this)),
      drawings_(true, *input_, [this] { UpdateButtons(); }) {
    setWindowTitle(DialogText("RecoverDlgCaption", "Batch recover drawing files"));
    input_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    results_->setColumnCount(4);
    results_->setHeaderLabels({DialogText("RecoverOriginFile", "Origin file"), DialogText("RecoverStatus", "Status"),
                               DialogText("RecoverSaveAs", "Save as"), DialogText("RecoverReason", "Reason")});
    results_->setRootIsDecorated(false);
    // Every column in sight at the window's size, the reason taking the rest: the paths are
    // cut in their middle, whole in their tooltips.
    results_->setTextElideMode(Qt::ElideMiddle);
    // The first three columns take 270 + 80 + 200 = 550 of the window's 760 pixels, and the
    // stretched Reason column fills what is left.
    results_->setColumnWidth(0, 270);
    results_->setColumnWidth(1, 80);
    results_->setColumnWidth(2, 200);
    results_->header()->setStretchLastSection(true);
    progress_->hide();
    summary_->setTextFormat(Qt::PlainText);
    appendSuffix_->setChecked(true);
    saveWithoutErrors_->setChecked(false);

    auto* close = new QDialogButtonBox(QDialogButtonBox::Close, this);
    close->button(QDialogButtonBox::Close)->setText(DialogText("RecoverClose", "&Close"));
    auto* listButtons = new QVBoxLayout;
    // The same four buttons are hidden while a run is in progress by ShowEditButtons.
    for (QPushButton* button : {add_, addFolder_, remove_, clear_}) listButtons->addWidget(button);
    listButtons->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addWidget(input_, 1);
    top->addLayout(listButtons);
    auto* runButtons = new QHBoxLayout;
    runButtons->addWidget(recoverButton_);
    runButtons->addWidget(report_);
    runButtons->addStretch(1);
    runButtons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(saveWithoutErrors_);
    layout->addWidget(appendSuffix_);
    layout->addWidget(results_, 1);
    layout->addWidget(progress_);
    layout->addWidget(summary_);
    layout->addLayout(runButtons);
    resize(760, 560);

    drawings_.ConnectButtons(*this, recoverFilesFilter(), *add_, *addFolder_, *remove_, *clear_);
    connect(recoverButton_, &QPushButton::clicked, this, [this] { Recover(); });
    connect(report_, &QPushButton::clicked, this, [this] { SaveAndShowReport(); });
    connect(close, &QDialogButtonBox::rejected, this, [this] { reject(); });
    // At this point the result tree is empty, so Save and show the report starts disabled.
    UpdateButtons();
    GiveTextsRoom(*this);
}

CBatchRecoverDialog::~CBatchRecoverDialog() = default;

void CBatchRecoverDialog::AddFiles() { drawings_.AskAndAdd(recoverFilesFilter(), this); }

void CBatchRecoverDialog::UpdateButtons() {
    drawings_.EnableButtons(*remove_, *clear_, *recoverButton_);
    // The report button is enabled only while the tree holds rows, which happens only after a
    // Recover that produced rows.
    report_->setEnabled(results_->topLevelItemCount() > 0);
}

void CBatchRecoverDialog::ShowEditButtons(bool shown) {
    for (QPushButton* button : {add_, addFolder_, remove_, clear_}) button->setVisible(shown);
}

void CBatchRecoverDialog::Recover() {
    // With an empty list nothing is cleared, so the previous results, summary and report stay as
    // they were.
    if (drawings_.Files().Paths().empty()) return;
    ShowEditButtons(false);
    RecoverOptions options;
    options.appendSuffix = appendSuffix_->isChecked();
    options.saveWithoutErrors = saveWithoutErrors_->isChecked();
    results_->clear();
    summary_->clear();
    // The new run replaces the previous one, so LastRun and the report now refer to this run.
    recover_ = std::make_unique<CBatchRecover>(options);
    // For 5 drawings the bar spans 0..4. The max keeps a size of 0 from wrapping around to the
    // largest size_t before the subtraction.
    progress_->setRange(0, int(std::max<size_t>(drawings_.Files().Size(), 1) - 1));
    progress_->setValue(0);
    progress_->show();
    // The window is painted now because the run below blocks the event loop until it ends.
    repaint();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The bar is redrawn after each drawing; input waits until the run ends.
    recover_->Run(drawings_.Files().Paths(), [this](size_t done) {
        progress_->setValue(int(done));
        progress_->repaint();
    });
    QApplication::restoreOverrideCursor();
    for (const RecoverRow& row : recover_->Rows()) {
        // Why a file is a fault, or why it was saved beside itself, is shown in the list (its
        // whole text also in the tooltips).
        const std::string why = !row.reason.empty() ? row.reason : row.note;
        // One row is added per RecoverRow, with the columns origin, status, saved path and reason.
        auto* item = new QTreeWidgetItem(results_, {qs(row.origin), qs(row.status), qs(row.saveAs), qs(why)});
        item->setToolTip(0, qs(row.origin));
        if (!row.reason.empty()) item->setToolTip(1, qs(row.reason));
        // The Save as tooltip shows the note when there is one, else the saved path. For a row
        // with reason "r" and note "n", the list shows "r", both the status and reason tooltips
        // show "r", and the Save as tooltip shows "n".
        item->setToolTip(2, qs(row.note.empty() ? row.saveAs : row.note));
        if (!why.empty()) item->setToolTip(3, qs(why));
    }
    summary_->setText(qs(recover_->Summary()));
    progress_->hide();
    // The edit buttons come back, and UpdateButtons now enables the report button if rows were
    // added.
    ShowEditButtons(true);
    UpdateButtons();
}

void CBatchRecoverDialog::SaveAndShowReport() {
    // Before any run there is no report to write.
    if (!recover_) return;
    const std::string filter = LookupText("RecoverReportTextFileType", "Text File(*.txt)") + "|*.txt|" +
                               LookupText("Allfiles", "All files(*.*)") + "|*.*||";
    const std::string path = CUiServices::Get().AskSaveFileName(LookupText("RecoverSaveReportTitle", "Save report"),
                                                                "", filter, "txt", this);
    // An empty path means the save dialog was cancelled.
    if (path.empty()) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::string reason;
    // On failure SaveReport fills reason, and that text is shown unchanged.
    const bool saved = recover_->SaveReport(path, reason);
    QApplication::restoreOverrideCursor();
    if (!saved) {
        CUiServices::Get().ShowMessage(reason, this);
        return;
    }
    // The report is written; a desktop that cannot show it says so, with the file's name, so
    // that the user can open it another way.
    const QPointer<CBatchRecoverDialog> dialog(this);
    // The callback holds a guarded pointer, which Qt sets to null if the window is destroyed
    // before the callback is called; the message then has no parent. The path is captured by
    // value.
    CUiServices::Get().OpenWithDesktop(path, [dialog, path](const std::string& why) {
        CUiServices::Get().ShowMessage(
            LookupText("RecoverReportCannotShow", "The report was saved but cannot be shown:") + "\n" + path + "\n" + why,
            dialog.data());
    });
}

} // namespace tracemill
