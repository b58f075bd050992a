/*
 * Reads a linetype file into the list, then on Ok copies the selected entries into the drawing.
 * The constructor, the file button and Enter in the file field all go through LinFileReader, which
 * replaces entries_ and the rows together, so row k keeps showing entry k. accept walks the rows
 * in order and passes one ReloadState through CopyLinetypeIntoDrawing, so a Yes to All or No to
 * All answer covers the later rows and Cancel ends the walk. AskReload uses the callback set by
 * SetReloadQuestion when there is one, else a modal question.
 */
#include "app/shell/dialogs/linetype_load_dialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/render/drawing_object.h"
#include "app/render/support_file_search.h"
#include "app/services/language_texts.h"
#include "app/shell/dialogs/dialog_texts.h"
#include "app/shell/dialogs/yes_to_all_dialog.h"
#include "app/shell/ui_services.h"
#include "toolkit/core/default_records.h"

namespace tracemill {
namespace {

// The text with `name` in place of its "%s", at most 255 characters.
std::string withName(std::string text, const std::string& name) {
    // Only the first "%s" is replaced, and the cut to 255 comes after it, so a long name can cut
    // off the end of the message.
    const size_t at = text.find("%s");
    if (at != std::string::npos) text.replace(at, 2, name);
    return text.substr(0, 255);
}

} // namespace

// A name the drawing lacks gets a fresh record and handle, with no question and the state passed
// on unchanged; when NewHandle fails, nothing is added.
ReloadState CopyLinetypeIntoDrawing(CDrawingObject& drawing, const LinetypeFileEntry& entry, ReloadState state,
                                    const std::function<int(const std::string& name)>& ask) {
    LinetypeRecord record;
    Handle handle;
    if (!drawing.FindLinetypeHandle(entry.name, &handle)) {
        dbInitLinetypeRecord(record);
        FillLinetypeRecord(entry, record);
        if (drawing.NewHandle(&record.handle)) drawing.AddLinetypeRecord(record);
        return state;
    }
    // Ask and ReloadNone start with reload false, and only Ask calls `ask`. Example: Yes, then No
    // to All: the first existing linetype is reloaded and the state stays Ask; the second is left
    // and the state becomes ReloadNone, so later existing ones are neither asked about nor
    // reloaded.
    bool reload = state == ReloadState::ReloadAll;
    if (state == ReloadState::Ask) {
        switch (ask(entry.name)) {
        case kAnswerYes: reload = true; break;
        case kAnswerYesToAll: reload = true; state = ReloadState::ReloadAll; break;
        case kAnswerNoToAll: state = ReloadState::ReloadNone; break;
        case kAnswerNo: break;
        // Any other answer, such as the question's Cancel, returns Cancelled with this record
        // untouched, and accept stops its loop.
        default: return ReloadState::Cancelled;
        }
    }
    // The existing record is read again by its handle and refilled from the entry, so it keeps
    // that handle.
    if (reload && drawing.GetLinetypeRecord(handle, &record)) {
        FillLinetypeRecord(entry, record);
        drawing.UpdateLinetypeRecord(record);
    }
    return state;
}

LinetypeLoadDialog::LinetypeLoadDialog(CDrawingObject& drawing, QWidget* parent)
    : QDialog(parent), drawing_(drawing), fileEdit_(new QLineEdit(this)),
      fileButton_(new QPushButton(DialogText("LtypeLoadFile", "&File..."), this)), list_(new QTreeWidget(this)),
      selectAll_(new QPushButton(DialogText("LtypeLoadSelAll", "Select &All"), this)), ok_(nullptr) {
    setWindowTitle(DialogText("LtypeLoadDlgCaption", "Load or reload linetypes"));
    list_->setRootIsDecorated(false);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setHeaderLabels({DialogText("LtypeLoadListViewLtype", "Linetype"),
                            DialogText("LtypeLoadListViewDesciption", "Desciption")});
    list_->header()->setSectionsClickable(false);
    list_->setColumnWidth(0, 150);
    list_->setColumnWidth(1, 265);
    fileEdit_->setMaxLength(255);
    fileEdit_->installEventFilter(this);
    // With auto-default off, a focused button never takes over Enter from Ok.
    for (QPushButton* button : {fileButton_, selectAll_}) button->setAutoDefault(false);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    SetOkCancelTexts(*buttons);
    ok_ = buttons->button(QDialogButtonBox::Ok);
    // Ok stays off until a row is selected; the selection signal below keeps it in step.
    ok_->setEnabled(false);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(fileButton_, &QPushButton::clicked, this, [this] { OnChooseFile(); });
    connect(selectAll_, &QPushButton::clicked, this, [this] { list_->selectAll(); });
    connect(list_, &QTreeWidget::itemSelectionChanged, this,
            [this] { ok_->setEnabled(!list_->selectedItems().isEmpty()); });

    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(fileEdit_, 1);
    fileRow->addWidget(fileButton_);
    auto* listRow = new QHBoxLayout;
    listRow->addWidget(new QLabel(DialogText("LtypeLoadAvailableLtype", "Available linetypes"), this), 1);
    listRow->addWidget(selectAll_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fileRow);
    layout->addLayout(listRow);
    layout->addWidget(list_, 1);
    layout->addWidget(buttons);
    resize(480, 380);

    std::string path;
    // The field shows the path only when the file was found and read; otherwise field and list
    // stay empty.
    if (FindAcadLinFile(path) && LinFileReader(path)) fileEdit_->setText(QString::fromStdString(path));
}

bool LinetypeLoadDialog::LinFileReader(const std::string& path) {
    std::vector<LinetypeFileEntry> entries;
    switch (ReadLinetypeFile(path, &entries)) {
    case LinetypeFileError::None: break;
    case LinetypeFileError::Binary:
        CUiServices::Get().ShowMessage(
            withName(LookupText("LtypeLoadNotLinFile", "The file %s is not a linetype file."), path), this);
        return false;
    default:
        CUiServices::Get().ShowMessage(
            withName(LookupText("LtypeLoadUnreadable", "The linetype file %s cannot be read."), path), this);
        return false;
    }
    // The list is cleared only after a successful read, so a failed read leaves the earlier rows
    // and entries.
    list_->clear();
    // No row of the new list is selected yet, so Ok goes off again.
    ok_->setEnabled(false);
    entries_ = std::move(entries);
    for (const LinetypeFileEntry& entry : entries_)
        list_->addTopLevelItem(new QTreeWidgetItem({QString::fromStdString(entry.name), QString::fromStdString(entry.description)}));
    return true;
}

void LinetypeLoadDialog::OnChooseFile() {
    const std::string path = CUiServices::Get().AskOpenFileName(
        windowTitle().toStdString(), LookupText("LtypeLoadLinetypeText", "Linetype file(*.lin)") + "|*.lin||", this);
    // An empty path means the file choice was cancelled.
    if (path.empty()) return;
    if (LinFileReader(path)) fileEdit_->setText(QString::fromStdString(path));
}

bool LinetypeLoadDialog::eventFilter(QObject* watched, QEvent* event) {
    // Other widgets and other events go to the base filter.
    if (watched != fileEdit_ || event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Other keys return false so the edit handles them as usual.
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
    // A file that cannot be read says so and leaves the list, and the name typed, as they are.
    const std::string path = fileEdit_->text().trimmed().toStdString();
    if (!path.empty()) LinFileReader(path);
    // Enter is consumed even for an empty field, so it never reaches the dialog's default Ok.
    return true;
}

int LinetypeLoadDialog::AskReload(const std::string& name) {
    if (ask_) return ask_(name);
    CYesToAllDialog question(this);
    question.SetCaption(LookupText("ReloadLtypeCaption", "Reload linetype"));
    question.SetQuestion(withName(LookupText("LtypeLoadInquireText", "Linetype %s is already loaded. Reload it?"), name));
    return question.DoModal();
}

void LinetypeLoadDialog::accept() {
    ReloadState state = ReloadState::Ask;
    // Entries copied before a Cancel stay in the drawing.
    for (int row = 0; row < list_->topLevelItemCount() && state != ReloadState::Cancelled; ++row) {
        if (!list_->topLevelItem(row)->isSelected()) continue;
        state = CopyLinetypeIntoDrawing(drawing_, entries_[size_t(row)], state,
                                        [this](const std::string& name) { return AskReload(name); });
    }
    // The dialog closes as accepted even after Cancel in the question.
    QDialog::accept();
}

} // namespace tracemill
