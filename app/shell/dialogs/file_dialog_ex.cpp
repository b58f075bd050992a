#include "app/shell/dialogs/file_dialog_ex.h"

#include <QApplication>
#include <QComboBox>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QDateTime>
#include <QGridLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMimeDatabase>
#include <QLocale>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QShowEvent>
#include <QStyle>
#include <QTreeView>
#include <algorithm>
#include <unistd.h>

#include "app/services/file_paths.h"
#include "app/shell/dialogs/dialog_results.h"
#include "app/shell/ui_services.h"

namespace tracemill {
namespace {

QString qText(const std::string& text) { return QString::fromStdString(text); }

// Qt's dialog names its filters "Label (*.a *.b)"; one entry per filter of the program's form.
QStringList qtNameFilters(const std::string& filter) {
    const QString text = qText(QtFileFilter(filter));
    return text.isEmpty() ? QStringList{} : text.split(QStringLiteral(";;"));
}

// Names a file's type from its name alone. Telling the type from the file's first bytes reads
// every file the dialog lists, and some files never answer a read (the kernel's log in /proc,
// which the dialog lists when it shows a folder there): the dialog would hang.
class NameTypeIconProvider : public QFileIconProvider {
public:
    QString type(const QFileInfo& info) const override {
        if (!info.isFile()) return QFileIconProvider::type(info);
        const QMimeType mime = QMimeDatabase().mimeTypeForFile(info, QMimeDatabase::MatchExtension);
        return mime.comment().isEmpty() ? mime.name() : mime.comment();
    }
};

} // namespace

CFileDialogEx::CFileDialogEx(bool open, const std::string& defaultExtension, const std::string& fileName,
                             uint32_t flags, const std::string& filter, QWidget* parent)
    : QFileDialog(parent), flags_(flags) {
    // Qt's own widgets, made now: a dialog adds its controls to them before it shows.
    setOption(QFileDialog::DontUseNativeDialog);
    static NameTypeIconProvider nameTypes;
    setIconProvider(&nameTypes);
    setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    if (!open)
        setFileMode(QFileDialog::AnyFile);
    else if (flags & kFileAllowMultiSelect)
        setFileMode(QFileDialog::ExistingFiles);
    else
        setFileMode(flags & kFileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    setOption(QFileDialog::DontConfirmOverwrite, !(flags & kFileOverwritePrompt));
    std::string extension = defaultExtension;
    if (!extension.empty() && extension.front() == '.') extension.erase(0, 1);
    if (!extension.empty()) setDefaultSuffix(qText(extension));
    // Qt reads a type's patterns from the last parentheses of its name, and the program's
    // labels give theirs in a form of their own ("(*.dwg,*.dxf)"): each name carries Qt's
    // patterns after the label, and the list shows the label alone, as the program gives it.
    setOption(QFileDialog::HideNameFilterDetails);
    const QStringList filters = qtNameFilters(filter);
    if (!filters.isEmpty()) setNameFilters(filters);

    typeCombo_ = findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    nameEdit_ = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!fileName.empty()) {
        const std::string folder = GetPathFolder(fileName);
        if (!folder.empty()) setDirectory(qText(folder));
        selectFile(qText(GetPathFileName(fileName)));
    }

    connect(this, &QFileDialog::currentChanged, this,
            [this](const QString& path) { OnSelChange(path.toStdString()); });
    connect(this, &QFileDialog::directoryEntered, this, [this](const QString&) { OnFolderChange(); });
    if (typeCombo_ && nameEdit_) {
        // The combo box reports the new index before Qt's dialog (on `activated`) puts the
        // type's extension on the typed name: what the field held is kept and given back.
        // A type chosen again from the list (activated, the index unchanged) changes nothing:
        // the name kept from an earlier change is not put back over the field.
        connect(typeCombo_, &QComboBox::currentIndexChanged, this, [this](int) {
            nameBeforeTypeChange_ = nameEdit_->text().toStdString();
            typeChangePending_ = true;
        });
        connect(typeCombo_, &QComboBox::activated, this, [this](int) {
            if (!typeChangePending_) return;
            typeChangePending_ = false;
            if (nameEdit_->text().toStdString() != nameBeforeTypeChange_)
                nameEdit_->setText(qText(nameBeforeTypeChange_));
            OnTypeChange();
        });
    }
}

CFileDialogEx::~CFileDialogEx() = default;

int CFileDialogEx::DoModal() {
    const QPointer<QWidget> focus = QApplication::focusWidget();
    const int result = exec();
    if (focus) focus->setFocus();
    return result == QDialog::Accepted ? kIdOk : kIdCancel;
}

void CFileDialogEx::SetTitle(const std::string& title) {
    // Without a title of its own the dialog keeps Qt's ("Open", "Save As").
    if (!title.empty()) setWindowTitle(qText(title));
}

void CFileDialogEx::AddPanel(QWidget* panel, PanelPlace place) {
    auto* grid = qobject_cast<QGridLayout*>(layout());
    if (!panel || !grid) return;
    if (place == PanelPlace::Right)
        grid->addWidget(panel, 0, grid->columnCount(), grid->rowCount(), 1);
    else
        grid->addWidget(panel, grid->rowCount(), 0, 1, grid->columnCount());
}

std::vector<std::string> CFileDialogEx::GetPathNames() const {
    std::vector<std::string> paths;
    for (const QString& path : selectedFiles()) {
        // A save dialog with an empty name field reports the folder it shows.
        if (QFileInfo(path).isDir()) continue;
        paths.push_back(path.toStdString());
    }
    return paths;
}

std::string CFileDialogEx::GetPathName() const {
    const std::vector<std::string> paths = GetPathNames();
    return paths.empty() ? std::string() : paths.front();
}

std::string CFileDialogEx::GetFileName() const { return GetPathFileName(GetPathName()); }

std::string CFileDialogEx::GetFileExt() const {
    const std::string extension = GetPathExt(GetPathName());
    return extension.empty() ? extension : extension.substr(1);
}

std::string CFileDialogEx::GetFileTitle() const { return GetPathTitle(GetPathName()); }

std::string CFileDialogEx::GetFileNameText() const {
    return nameEdit_ ? nameEdit_->text().toStdString() : std::string();
}

void CFileDialogEx::SetFileNameText(const std::string& text) {
    if (nameEdit_)
        nameEdit_->setText(qText(text));
    else
        selectFile(qText(text));
}

int CFileDialogEx::GetFilterIndex() const {
    if (typeCombo_) return typeCombo_->currentIndex() + 1;
    const int index = int(nameFilters().indexOf(selectedNameFilter()));
    return index + 1;
}

void CFileDialogEx::SetFilterIndex(int index) {
    const QStringList filters = nameFilters();
    if (index < 1 || index > filters.size()) return;
    // Qt puts the type's extension on the name in the field; the name given stays.
    const QString name = nameEdit_ ? nameEdit_->text() : QString();
    selectNameFilter(filters.at(index - 1));
    typeChangePending_ = false;
    if (nameEdit_ && nameEdit_->text() != name) nameEdit_->setText(name);
}

void CFileDialogEx::FitToFont() {
    // Qt's own size (some 630 x 430 pixels) cut the sizes and dates of the list ("23....KiB"):
    // the columns take the widest texts they show, and the window grows by what the list then
    // lacks, and to some 25 lines of names, within the screen.
    if (layout()) layout()->activate();
    const QFontMetrics metrics(font());
    QSize wanted = size().expandedTo(sizeHint());
    if (auto* view = findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* header = view->header();
        const int margin = 2 * metrics.averageCharWidth() + 2 * style()->pixelMetric(QStyle::PM_HeaderMargin);
        // A size just under a unit has the most digits ("1023.99 KiB").
        const QString widestSize = QLocale().formattedDataSize(qint64(1024) * 1024 - 11);
        const QString widestDate =
            QLocale().toString(QDateTime(QDate(2026, 12, 28), QTime(23, 58, 58)), QLocale::ShortFormat);
        const int widths[4] = {metrics.horizontalAdvance(QString(30, QLatin1Char('n'))),
                               metrics.horizontalAdvance(widestSize) + margin,
                               metrics.horizontalAdvance(QString(18, QLatin1Char('n'))) + margin,
                               metrics.horizontalAdvance(widestDate) + margin};
        int columns = 0;
        for (int column = 0; column < header->count(); ++column) {
            if (column < 4) header->resizeSection(column, std::max(header->sectionSize(column), widths[column]));
            if (!header->isSectionHidden(column)) columns += header->sectionSize(column);
        }
        const int room = view->viewport()->width();
        wanted.rwidth() += std::max(0, columns + view->verticalScrollBar()->sizeHint().width() - room);
    }
    wanted.setHeight(std::max(wanted.height(), 25 * metrics.height()));
    if (QScreen* shownOn = screen()) wanted = wanted.boundedTo(shownOn->availableGeometry().size());
    resize(wanted);
}

void CFileDialogEx::showEvent(QShowEvent* event) {
    if (!initDone_ && !event->spontaneous()) {
        initDone_ = true;
        OnInitDone();
        FitToFont();
    }
    QFileDialog::showEvent(event);
}

void CFileDialogEx::done(int result) {
    if (result == QDialog::Accepted) {
        for (const std::string& path : GetPathNames())
            if (RefusedAsReadOnly(path)) return;
        if (!OnFileNameOK()) return;
    }
    OnDestroy();
    QFileDialog::done(result);
}

bool CFileDialogEx::RefusedAsReadOnly(const std::string& path) {
    if (!(flags_ & kFileNoReadOnlyReturn)) return false;
    // A new file needs a folder it can be written into.
    const std::string target = FileExists(path) ? path : GetPathFolder(path);
    if (target.empty() || ::access(target.c_str(), W_OK) == 0) return false;
    CUiServices::Get().ShowMessage(path + "\nThis file cannot be written. Choose another name.", this);
    return true;
}

} // namespace tracemill
