#include "app/shell/dialogs/batch_recover_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "app/services/language_texts.h"
#include "app/shell/dialogs/dialog_texts.h"
#include "app/shell/dialogs/add_folder_dialog.h"
#include "app/shell/ui_services.h"

namespace tracemill {
namespace {

QString qs(const std::string& value) { return QString::fromStdString(value); }

} // namespace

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
      report_(new QPushButton(DialogText("RecoverSaveShowReport", "Save and show the report..."), this)) {
    setWindowTitle(DialogText("RecoverDlgCaption", "Batch recover drawing files"));
    input_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    results_->setColumnCount(3);
    results_->setHeaderLabels({DialogText("RecoverOriginFile", "Origin file"), DialogText("RecoverStatus", "Status"),
                               DialogText("RecoverSaveAs", "Save as")});
    results_->setRootIsDecorated(false);
    results_->setColumnWidth(0, 450);
    results_->setColumnWidth(1, 100);
    results_->setColumnWidth(2, 450);
    progress_->hide();
    summary_->setTextFormat(Qt::PlainText);
    appendSuffix_->setChecked(true);
    saveWithoutErrors_->setChecked(false);

    auto* close = new QDialogButtonBox(QDialogButtonBox::Close, this);
    close->button(QDialogButtonBox::Close)->setText(DialogText("RecoverClose", "&Close"));
    auto* listButtons = new QVBoxLayout;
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

    connect(add_, &QPushButton::clicked, this, [this] { AddFiles(); });
    connect(addFolder_, &QPushButton::clicked, this, [this] {
        CAddFolderDialog dialog(this);
        if (dialog.exec() == QDialog::Accepted)
            AddFolder(dialog.Folder(), dialog.IncludeSubFolders(), dialog.TypeMask());
    });
    connect(remove_, &QPushButton::clicked, this, [this] { RemoveSelected(); });
    connect(clear_, &QPushButton::clicked, this, [this] { ClearList(); });
    connect(recoverButton_, &QPushButton::clicked, this, [this] { Recover(); });
    connect(report_, &QPushButton::clicked, this, [this] { SaveAndShowReport(); });
    connect(close, &QDialogButtonBox::rejected, this, [this] { reject(); });
    connect(input_, &QListWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    UpdateButtons();
}

CBatchRecoverDialog::~CBatchRecoverDialog() = default;

void CBatchRecoverDialog::AddFiles() {
    const std::string filter = LookupText("OnlyDrawingType", "All drawing type(*.dwg,*.dxf,*.dwt)") +
                               "|*.dwg;*.dxf;*.dwt|" + LookupText("DrawingType", "Drawing type(*.dwg)") + "|*.dwg|" +
                               LookupText("DxfType", "DXF type(*.dxf)") + "|*.dxf|" +
                               LookupText("DwtType", "drawing template file(*.dwt)") + "|*.dwt||";
    const std::vector<std::string> paths =
        CUiServices::Get().AskOpenFileNames(LookupText("BatchQuarvexDlgTitle", "Open AutoCAD file"), filter, this);
    for (const std::string& path : paths) files_.Add(path);
    ShowList();
}

void CBatchRecoverDialog::AddFolder(const std::string& folder, bool includeSubFolders, int typeMask) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    files_.AddFolder(folder, includeSubFolders, typeMask);
    QApplication::restoreOverrideCursor();
    ShowList();
}

void CBatchRecoverDialog::RemoveSelected() {
    std::vector<size_t> selected;
    for (int row = 0; row < input_->count(); ++row) {
        if (input_->item(row)->isSelected()) selected.push_back(size_t(row));
    }
    files_.Remove(selected);
    ShowList();
}

void CBatchRecoverDialog::ClearList() {
    files_.Clear();
    ShowList();
}

void CBatchRecoverDialog::ShowList() {
    input_->clear();
    for (const std::string& path : files_.Paths()) input_->addItem(qs(path));
    UpdateButtons();
}

void CBatchRecoverDialog::UpdateButtons() {
    remove_->setEnabled(CBatchFileList::CanRemove(size_t(input_->selectedItems().size())));
    clear_->setEnabled(files_.CanClear());
    recoverButton_->setEnabled(files_.CanStart());
    report_->setEnabled(results_->topLevelItemCount() > 0);
}

void CBatchRecoverDialog::ShowEditButtons(bool shown) {
    for (QPushButton* button : {add_, addFolder_, remove_, clear_}) button->setVisible(shown);
}

void CBatchRecoverDialog::Recover() {
    if (files_.Paths().empty()) return;
    ShowEditButtons(false);
    RecoverOptions options;
    options.appendSuffix = appendSuffix_->isChecked();
    options.saveWithoutErrors = saveWithoutErrors_->isChecked();
    results_->clear();
    summary_->clear();
    recover_ = std::make_unique<CBatchRecover>(options);
    progress_->setRange(0, int(std::max<size_t>(files_.Size(), 1) - 1));
    progress_->setValue(0);
    progress_->show();
    repaint();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The bar is redrawn after each drawing; input waits until the run ends.
    recover_->Run(files_.Paths(), [this](size_t done) {
        progress_->setValue(int(done));
        progress_->repaint();
    });
    QApplication::restoreOverrideCursor();
    for (const RecoverRow& row : recover_->Rows()) {
        auto* item = new QTreeWidgetItem(results_, {qs(row.origin), qs(row.status), qs(row.saveAs)});
        if (!row.reason.empty()) item->setToolTip(1, qs(row.reason));
    }
    summary_->setText(qs(recover_->Summary()));
    progress_->hide();
    ShowEditButtons(true);
    UpdateButtons();
}

void CBatchRecoverDialog::SaveAndShowReport() {
    if (!recover_) return;
    const std::string filter = LookupText("RecoverReportTextFileType", "Text File(*.txt)") + "|*.txt|" +
                               LookupText("Allfiles", "All files(*.*)") + "|*.*||";
    const std::string path = CUiServices::Get().AskSaveFileName(LookupText("RecoverSaveReportTitle", "Save report"),
                                                                "", filter, "txt", this);
    if (path.empty()) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::string reason;
    const bool saved = recover_->SaveReport(path, reason);
    QApplication::restoreOverrideCursor();
    if (!saved) {
        CUiServices::Get().ShowMessage(reason, this);
        return;
    }
    CUiServices::Get().OpenWithDesktop(path);
}

} // namespace tracemill
