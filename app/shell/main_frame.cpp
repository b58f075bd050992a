#include "app/shell/main_frame.h"

#include <QAction>
#include <QCoreApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QMouseEvent>
#include <QProgressBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <algorithm>

#include "app/render/drawing_object.h"
#include "app/services/language_texts.h"
#include "app/services/message_box.h"
#include "app/services/progress_step.h"
#include "app/services/registry_key.h"
#include "app/shell/app_settings.h"
#include "app/shell/busy_guard.h"
#include "app/shell/child_frame.h"
#include "app/shell/dialogs/batch_dialog.h"
#include "app/shell/dialogs/about_dialog.h"
#include "app/shell/dialogs/batch_recover_dialog.h"
#include "app/shell/dialogs/pen_width_dialog.h"
#include "app/shell/dialogs/progress_window.h"
#include "app/shell/dialogs/select_color_dialog.h"
#include "app/shell/dialogs/set_language_dialog.h"
#include "app/shell/dialogs/transmit_dialog.h"
#include "app/shell/drawing_app.h"
#include "app/shell/drawing_canvas.h"
#include "app/shell/file_association.h"
#include "app/shell/mdi_arrange.h"
#include "app/shell/program_files.h"
#include "app/shell/shell_icons.h"
#include "app/shell/ui_services.h"
#include "app/shell/widgets/tabset_ctrl.h"

namespace tracemill {
namespace {

// The notice pane: its text wraps, and its height is set from the width the status bar gives
// it (CMainFrame::FitNoticeHeight). It asks for no height for a width of its own: the bar's
// layout would ask it at a width of its own choosing, too narrow, and keep the bar that high.
class NoticeLabel : public QLabel {
public:
    using QLabel::QLabel;
    bool hasHeightForWidth() const override { return false; }
};

constexpr const char* kWinPosKey = "WinPos";
constexpr int kDefaultWidth = 1000;
constexpr int kDefaultHeight = 700;
// Tooltips are cut to this many characters.
constexpr int kToolTipLength = 80;

} // namespace

CMainFrame::CMainFrame(CDrawingApp& app, std::string programFolder)
    : app_(app), programFolder_(std::move(programFolder)), mdiArea_(new QMdiArea(this)),
      toolBar_(new QToolBar(this)), statusText_(new QLabel(this)), statusPrompt_(new QLabel(this)),
      statusNotice_(new NoticeLabel(this)), tabs_(new CTabsetCtrl(this)),
      progressWindow_(nullptr), programPath_(QCoreApplication::applicationFilePath().toStdString()) {
    setObjectName("mainFrame");
    setWindowTitle(kTitle);
    setWindowIcon(GetShellIcon(ShellIcon::Application));
    resize(kDefaultWidth, kDefaultHeight);
    ReadWindowPosition();

    mdiArea_->setObjectName("mdiArea");
    mdiArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdiArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdiArea_->viewport()->installEventFilter(this);
    setCentralWidget(mdiArea_);
    connect(mdiArea_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* window) {
        if (auto* child = dynamic_cast<CChildFrame*>(window)) lastActive_ = child;
        PostActiveDrawingChanged();
    });

    toolBar_->setObjectName("toolBar");
    toolBar_->setMovable(false);
    addToolBar(Qt::TopToolBarArea, toolBar_);

    // The panes are framed and as high as a line of the status bar's font in their frames
    // (QLabel's own size hint); the tabs take the height of a tab in the same font.
    statusText_->setObjectName("statusText");
    statusText_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    statusText_->setFixedWidth(kFirstPaneWidth);
    statusBar()->setObjectName("statusBar");
    statusBar()->addWidget(statusText_);
    statusBar()->addWidget(tabs_, 1);
    statusPrompt_->setObjectName("statusPrompt");
    statusPrompt_->setFrameStyle(QFrame::Panel | QFrame::Raised);
    statusBar()->addWidget(statusPrompt_, 1);
    statusPrompt_->hide();
    statusNotice_->setObjectName("statusNotice");
    statusNotice_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // A notice can be longer than the bar: it shares the room with the layout tabs instead of
    // pushing them out of sight, and wraps; the bar grows to show every line of it (the height
    // is set from its width as it is laid out, in eventFilter). Its text is in its tooltip too.
    statusNotice_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    statusNotice_->setWordWrap(true);
    statusNotice_->installEventFilter(this);
    // The tabs keep what they need to show (their size hint is their least width); the notice
    // takes most of the rest, so that it wraps onto few lines.
    tabs_->setSizePolicy(QSizePolicy::Minimum, tabs_->sizePolicy().verticalPolicy());
    statusBar()->addWidget(statusNotice_, 3);
    statusNotice_->hide();
    tabs_->onSelChange = [this](int tab) {
        if (CChildFrame* child = GetActiveChild()) child->SetActiveLayout(tab);
    };

    progressWindow_ = new CProgressWindow(progressDialog_, this);
    SetMainProgressDialog(&progressDialog_);
    CBusyGuard::SetInputWindow(progressWindow_);

    setAcceptDrops(true);
    LoadToolbarImages();
    AddTableCommands();
    associated_ = IsProgramAssociated(programPath_);
    for (Command id : GetMainToolbarLayout()) {
        if (id == Command::None) {
            toolBar_->addSeparator();
        } else if (QAction* action = FindCommand(id)) {
            toolBar_->addAction(action);
        }
    }
    RebuildMenus();
}

CMainFrame::~CMainFrame() {
    SaveWindowPosition();
    // The drawing windows go first, while the frame they report to is whole (those closed
    // and waiting for their deletion too).
    for (QMdiSubWindow* window : mdiArea_->findChildren<QMdiSubWindow*>()) delete window;
    if (GetMainProgressDialog() == &progressDialog_) SetMainProgressDialog(nullptr);
    CBusyGuard::SetInputWindow(nullptr);
}

// --- Drawing windows.

CChildFrame* CMainFrame::CreateNewChild() {
    auto* child = new CChildFrame(*this);
    mdiArea_->addSubWindow(child);
    child->hide();
    return child;
}

void CMainFrame::RegisterChild(CChildFrame* child) { children_.push_back(child); }

void CMainFrame::UnregisterChild(CChildFrame* child) {
    const auto found = std::find(children_.begin(), children_.end(), child);
    if (found != children_.end()) children_.erase(found);
    if (lastActive_ == child) lastActive_ = nullptr;
}

CChildFrame* CMainFrame::GetActiveChild() const {
    if (lastActive_ && lastActive_->isVisible()) return lastActive_;
    auto* current = dynamic_cast<CChildFrame*>(mdiArea_->currentSubWindow());
    if (current && std::find(children_.begin(), children_.end(), current) != children_.end() && current->isVisible())
        return current;
    return nullptr;
}

bool CMainFrame::ActivateOpenChild(const std::string& path) {
    for (CChildFrame* child : children_) {
        if (child->GetDrawingObject()->IsOpen() && child->GetDrawingObject()->GetSourcePath() == path) {
            ActivateChild(child);
            return true;
        }
    }
    return false;
}

void CMainFrame::ActivateChild(CChildFrame* child) {
    lastActive_ = child;
    mdiArea_->setActiveSubWindow(child);
    PostActiveDrawingChanged();
}

// --- The status bar.

void CMainFrame::BeginStatusProgress(const std::string& text) {
    tabs_->hide();
    statusText_->setFixedWidth(QWIDGETSIZE_MAX);
    statusText_->setMinimumWidth(0);
    statusText_->setText(QString::fromStdString(text));
    if (!statusProgress_) {
        statusProgress_ = new QProgressBar(this);
        statusProgress_->setObjectName("statusProgress");
        statusProgress_->setRange(0, 100);
        statusProgress_->setTextVisible(false);
        statusBar()->addWidget(statusProgress_, 1);
    }
    statusProgress_->setValue(0);
    statusProgress_->show();
    statusBar()->repaint();
}

void CMainFrame::EndStatusProgress() {
    if (statusProgress_) {
        statusBar()->removeWidget(statusProgress_);
        delete statusProgress_;
        statusProgress_ = nullptr;
    }
    statusText_->clear();
    statusText_->setFixedWidth(kFirstPaneWidth);
    tabs_->show();
}

void CMainFrame::SetStatusCoordinates(const std::string& text) {
    if (!statusProgress_) statusText_->setText(QString::fromStdString(text));
}

void CMainFrame::ShowDrawingNotice() {
    const CChildFrame* child = GetActiveChild();
    const std::string notice = child ? child->GetDrawingNotice() : std::string();
    statusNotice_->setText(QString::fromStdString(notice));
    statusNotice_->setToolTip(QString::fromStdString(notice));
    statusNotice_->setVisible(!notice.empty());
    FitNoticeHeight();
}

void CMainFrame::FitNoticeHeight() {
    // Once the layout that gave the pane its width has ended: a height set while the status bar
    // lays its panes out is not taken up by it.
    if (noticeFitPosted_) return;
    noticeFitPosted_ = true;
    QTimer::singleShot(0, this, [this] {
        noticeFitPosted_ = false;
        const int height = statusNotice_->isVisible() ? statusNotice_->heightForWidth(statusNotice_->width()) : 0;
        if (height <= 0 || height == statusNotice_->minimumHeight()) return;
        statusNotice_->setMinimumHeight(height);
        // The bar takes the height of its highest pane when it is asked to lay them out again.
        QEvent request(QEvent::LayoutRequest);
        QCoreApplication::sendEvent(statusBar(), &request);
    });
}

void CMainFrame::PostActiveDrawingChanged() {
    if (activeChangePosted_) return;
    activeChangePosted_ = true;
    QTimer::singleShot(0, this, [this] {
        activeChangePosted_ = false;
        OnActiveDrawingChanged();
    });
}

void CMainFrame::UpdateTitle() {
    CChildFrame* child = GetActiveChild();
    if (!child) {
        setWindowTitle(kTitle);
    } else if (child->GetDrawingObject()->IsOpen()) {
        setWindowTitle(QString(kTitle) + " - [" + child->windowTitle() + "]");
    }
}

void CMainFrame::OnActiveDrawingChanged() {
    tabs_->DeleteAllTabs();
    CChildFrame* child = GetActiveChild();
    if (!child) {
        if (fullScreen_) OnFullScreen();
    } else {
        CDrawingObject* drawing = child->GetDrawingObject();
        if (drawing->IsOpen()) {
            std::vector<std::string> names;
            const int32_t current = drawing->GetLayoutNames(&names);
            for (size_t i = 0; i < names.size(); ++i) tabs_->InsertTab(int(i), names[i]);
            tabs_->SetCurTab(current);
        }
    }
    UpdateTitle();
    RestoreStatusPanes();
    PostRebuildRecentMenu();
    PostRebuildAssociationMenu();
    UpdateCommandStates();
}

// --- Commands.

QAction* CMainFrame::AddCommand(Command id, const QString& text, const QIcon& icon, std::function<void()> run,
                                std::function<bool()> enabled) {
    CommandEntry& command = commands_[id];
    if (!command.action) {
        command.action = new QAction(this);
        command.action->setData(int(id));
        connect(command.action, &QAction::triggered, this, [this, id] { RunCommand(id); });
        addAction(command.action);
    }
    const CommandRow* entry = FindCommandRow(id);
    command.action->setText(text.isEmpty() ? QString::fromStdString(GetCommandMenuText(id)) : text);
    command.action->setIcon(icon.isNull() ? toolbarImages_.GetIcon(id) : icon);
    command.action->setToolTip(QString::fromStdString(GetCommandHint(id)).left(kToolTipLength));
    if (entry && entry->keys) {
        QList<QKeySequence> keys;
        for (const QString& key : QString(entry->keys).split(',')) keys.append(QKeySequence(key));
        command.action->setShortcuts(keys);
        command.action->setShortcutContext(entry->keyScope == KeyScope::Application ? Qt::ApplicationShortcut
                                                                                    : Qt::WindowShortcut);
    }
    command.run = std::move(run);
    command.enabled = std::move(enabled);
    command.action->setEnabled(!command.enabled || command.enabled());
    return command.action;
}

QAction* CMainFrame::FindCommand(Command id) const {
    const auto found = commands_.find(id);
    return found == commands_.end() ? nullptr : found->second.action;
}

void CMainFrame::SetCommandCheck(Command id, std::function<bool()> checked) {
    const auto found = commands_.find(id);
    if (found == commands_.end()) return;
    found->second.checked = std::move(checked);
    found->second.action->setCheckable(true);
    found->second.action->setChecked(found->second.checked());
}

bool CMainFrame::RunCommand(Command id) {
    const auto found = commands_.find(id);
    if (found == commands_.end() || CBusyGuard::IsBusy()) return false;
    const CommandEntry& command = found->second;
    if (command.enabled && !command.enabled()) return false;
    if (command.run) command.run();
    UpdateCommandStates();
    return true;
}

void CMainFrame::UpdateCommandStates() {
    for (auto& [id, command] : commands_) {
        command.action->setEnabled(!command.enabled || command.enabled());
        if (command.checked) command.action->setChecked(command.checked());
    }
    // States taken during a long operation (an open's first picture pumps the events, and the
    // active drawing's change runs then) disable what waits for its end: taken again then, or
    // a drawing just opened would not take its keys (S, B, X) until a menu opened.
    if (CBusyGuard::IsBusy() && !statesAfterBusyPosted_) {
        statesAfterBusyPosted_ = true;
        CBusyGuard::WhenIdle(this, [this] {
            statesAfterBusyPosted_ = false;
            UpdateCommandStates();
        });
    }
}

void CMainFrame::LoadToolbarImages() {
    constexpr QSize kImageSize(16, 16);
    toolbarImages_.LoadToolbar(DrawMainToolbarStrip(kImageSize), kImageSize, GetMainToolbarCommands());
}

void CMainFrame::AddTableCommands() {
    static_assert(kRecentFileCount == kRecentFileCommands, "one recent command for each recent file");
    CommandHost& host = *this;
    for (const CommandRow& row : GetCommandRows()) {
        if (!row.handler) continue;
        const Command id = row.id;
        const CommandRule rule = row.rule;
        std::function<bool()> enabled;
        if (rule) enabled = [&host, rule, id] { return (host.*rule)(id).enabled; };
        AddCommand(id, {}, {}, [&host, handler = row.handler, id] { (host.*handler)(id); }, std::move(enabled));
        if (rule && (host.*rule)(id).checkable) SetCommandCheck(id, [&host, rule, id] { return (host.*rule)(id).checked; });
    }
    // The recent entries are numbered until the menu gives them their files.
    for (int i = 0; i < kRecentFileCount; ++i) FindCommand(RecentFileCommand(i))->setText(QString("&%1").arg(i + 1));
}

// --- The handlers and rules of the command table.

void CMainFrame::RunOpen(Command) { app_.OnFileOpen(); }
void CMainFrame::RunCloseAll(Command) { OnCloseAll(); }
void CMainFrame::RunFullScreen(Command) { OnFullScreen(); }
void CMainFrame::RunHelp(Command) { OnHelp(); }
void CMainFrame::RunRecover(Command) { OnRecover(); }
void CMainFrame::RunBatch(Command) { OnBatch(); }
void CMainFrame::RunBackgroundColor(Command) { OnBackgroundColor(); }
void CMainFrame::RunLanguage(Command) { OnLanguage(); }
void CMainFrame::RunTransmit(Command) { OnTransmit(); }
void CMainFrame::RunAbout(Command) { app_.OnAppAbout(); }
void CMainFrame::RunWebPage(Command id) { OnOpenWebPage(id); }
void CMainFrame::RunPrintPens(Command) { OnPrintPens(); }
void CMainFrame::RunExit(Command) { close(); }

void CMainFrame::RunWindowArrangement(Command id) {
    if (id == Command::WindowCascade) CascadeSubWindows(*mdiArea_);
    if (id == Command::WindowTileHorizontal) TileSubWindowsHorizontally(*mdiArea_);
    if (id == Command::WindowArrangeIcons) ArrangeMinimizedSubWindows(*mdiArea_);
}

void CMainFrame::RunRecentFile(Command id) { app_.PostOpenDrawing(RecentFileIndex(id) + 1); }

void CMainFrame::RunAssociation(Command id) {
    if (id == Command::RestoreAssociation) {
        OnRestoreAssociation();
    } else {
        OnCreateAssociation();
    }
}

void CMainFrame::RunPickEnd(Command id) {
    if (CChildFrame* child = GetActiveChild()) child->GetCanvas()->EndWindowPick(id == Command::PickOk);
}

void CMainFrame::RunSaveOrExport(Command id) {
    CChildFrame* child = GetActiveChild();
    if (!child) return;
    if (id == Command::SaveAs) child->OnSaveAs();
    if (id == Command::SaveAsBitmap) child->OnSaveAsBitmap();
    if (id == Command::Export) child->OnExport();
}

void CMainFrame::RunDrawingCommand(Command id) {
    if (CChildFrame* child = GetActiveChild()) child->OnViewCommand(id);
}

CommandState CMainFrame::AnyDrawingState(Command) const { return {!children_.empty()}; }
CommandState CMainFrame::ActiveDrawingState(Command) const { return {GetActiveChild() != nullptr}; }
CommandState CMainFrame::FullScreenState(Command) const {
    return {fullScreen_ || GetActiveChild() != nullptr, true, fullScreen_};
}

CommandState CMainFrame::SaveOrExportState(Command) const {
    const CChildFrame* child = GetActiveChild();
    return {child && child->CanSaveOrExport()};
}

CommandState CMainFrame::DrawingCommandState(Command id) const {
    ViewCommandState state;
    const CChildFrame* child = GetActiveChild();
    GetViewCommandState(id, child ? child->GetViewCommandContext() : ViewCommandContext{}, &state);
    return state;
}

CommandState CMainFrame::PickState(Command id) const {
    const CChildFrame* child = GetActiveChild();
    const CDrawingCanvas* canvas = child ? child->GetCanvas() : nullptr;
    return {canvas && canvas->IsWindowMode() && (id == Command::PickCancel || canvas->CanConfirmPick())};
}

void CMainFrame::OnOpenWebPage(Command id) {
    const char* address = id == Command::HomePage ? CAboutDialog::kWebSite : CAboutDialog::kDownloadPage;
    CUiServices::Get().OpenWithDesktop(address, CAboutDialog::AddressFailure(address));
}

void CMainFrame::OnHelp() {
    const std::string path = FindProgramFile(programFolder_, kHelpFile);
    if (path.empty()) {
        ShowMessageBox(LookupText("FileNotFount", "File not found :") + programFolder_ + kHelpFile);
        return;
    }
    // A help file the desktop cannot open (no program for it, or one that fails) says so, when
    // the desktop has told.
    CUiServices::Get().OpenWithDesktop(path, [path](const std::string& why) {
        ShowMessageBox(LookupText("HelpCannotOpen", "The help file cannot be opened:") + "\n" + path + "\n" + why);
    });
}

void CMainFrame::OnFullScreen() {
    if (!fullScreen_) {
        if (!GetActiveChild()) return;
        placementBeforeFullScreen_ = QRect(pos(), size());
        geometryBeforeFullScreen_ = geometry();
        maximizedBeforeFullScreen_ = isMaximized();
        toolBar_->hide();
        statusBar()->hide();
        fullScreen_ = true;
        showFullScreen();
        for (CChildFrame* child : std::vector<CChildFrame*>(children_)) child->ToggleFullScreen();
    } else {
        CChildFrame* active = GetActiveChild();
        fullScreen_ = false;
        showNormal();
        if (maximizedBeforeFullScreen_) {
            showMaximized();
        } else {
            setGeometry(geometryBeforeFullScreen_);
        }
        toolBar_->show();
        statusBar()->show();
        for (CChildFrame* child : std::vector<CChildFrame*>(children_))
            if (child != active) child->ToggleFullScreen();
        if (active) {
            active->ToggleFullScreen();
            ActivateChild(active);
        }
    }
    UpdateCommandStates();
}

void CMainFrame::OnRecover() {
    CBatchRecoverDialog dialog(this);
    dialog.exec();
}

void CMainFrame::OnBatch() {
    CBatchDialog dialog(this);
    dialog.exec();
}

void CMainFrame::OnTransmit() {
    CTransmitDialog dialog(this);
    // The active drawing is the package's first: scanned once the window shows.
    if (CChildFrame* child = GetActiveChild(); child && child->GetDrawingObject()->IsOpen()) {
        const std::string path = child->GetDrawingObject()->GetSourcePath();
        QTimer::singleShot(0, &dialog, [&dialog, path] { dialog.AddScannedDrawings({path}); });
    }
    dialog.exec();
}

void CMainFrame::OnCloseAll() {
    for (CChildFrame* child : std::vector<CChildFrame*>(children_))
        QTimer::singleShot(0, child, [child] { child->close(); });
}

void CMainFrame::SetBackgroundColor(uint16_t colorIndex) {
    CAppSettings* settings = CAppSettings::Get();
    if (!settings || settings->GetBackgroundColor() == colorIndex) return;
    settings->SetBackgroundColor(colorIndex);
    // Every drawing shows the one background, so every window draws its picture again.
    for (CChildFrame* child : std::vector<CChildFrame*>(children_)) {
        child->SetStale();
        child->RegenerateView();
    }
}

void CMainFrame::OnLanguage() {
    CSetLanguageDialog dialog(programFolder_, this);
    if (dialog.exec() == QDialog::Accepted) RebuildMenuTexts();
}

void CMainFrame::OnPrintPens() {
    if (!CAppSettings::Get()) return;
    CPenWidthDialog dialog(this);
    dialog.exec();
}

void CMainFrame::OnBackgroundColor() {
    CAppSettings* settings = CAppSettings::Get();
    if (!settings) return;
    SetBackgroundColor(RunSelectColorDialog(settings->GetBackgroundColor(), this));
}

void CMainFrame::PostRebuildRecentMenu() {
    ++recentRebuildsPosted_;
    QTimer::singleShot(0, this, [this] {
        RebuildMenus();
        if (onRebuildRecentMenu) onRebuildRecentMenu();
    });
}

void CMainFrame::PostRebuildAssociationMenu() {
    QTimer::singleShot(0, this, [this] {
        OnRebuildAssociationMenu();
        if (onRebuildAssociationMenu) onRebuildAssociationMenu();
    });
}

// --- Place on the screen.

QRect CMainFrame::GetKeptPlacement() const {
    CRegistryKey key;
    QRect kept(-1, -1, -1, -1);
    if (key.Open(kWinPosKey) != kRegSuccess) return kept;
    uint32_t value = 0;
    if (key.QueryDword(value, "Left") == kRegSuccess) kept.moveLeft(int32_t(value));
    if (key.QueryDword(value, "Top") == kRegSuccess) kept.moveTop(int32_t(value));
    if (key.QueryDword(value, "Width") == kRegSuccess) kept.setWidth(int32_t(value));
    if (key.QueryDword(value, "Height") == kRegSuccess) kept.setHeight(int32_t(value));
    return kept;
}

void CMainFrame::ReadWindowPosition() {
    CRegistryKey key;
    if (key.Open(kWinPosKey) != kRegSuccess) return;
    QPoint position = pos();
    QSize size = this->size();
    uint32_t value = 0;
    // Each value read replaces its part of the default place.
    if (key.QueryDword(value, "Left") == kRegSuccess) position.setX(int32_t(value));
    if (key.QueryDword(value, "Top") == kRegSuccess) position.setY(int32_t(value));
    if (key.QueryDword(value, "Width") == kRegSuccess && int32_t(value) > 0) size.setWidth(int32_t(value));
    if (key.QueryDword(value, "Height") == kRegSuccess && int32_t(value) > 0) size.setHeight(int32_t(value));
    move(position);
    resize(size);
}

void CMainFrame::SaveWindowPosition() const {
    CRegistryKey key;
    if (key.Create(kWinPosKey) != kRegSuccess) return;
    // In full-screen mode the place the window had before.
    const QRect place = fullScreen_ ? placementBeforeFullScreen_ : QRect(pos(), size());
    key.SetDword(uint32_t(place.left()), "Left");
    key.SetDword(uint32_t(place.top()), "Top");
    key.SetDword(uint32_t(place.width()), "Width");
    key.SetDword(uint32_t(place.height()), "Height");
}

// --- Events.

void CMainFrame::closeEvent(QCloseEvent* event) {
    // The drawing windows close first; one that cannot yet keeps the program open.
    for (CChildFrame* child : std::vector<CChildFrame*>(children_)) {
        if (!child->close()) {
            event->ignore();
            return;
        }
    }
    QMainWindow::closeEvent(event);
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event) {
    std::vector<std::string> paths;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile()) paths.push_back(url.toLocalFile().toStdString());
    event->acceptProposedAction();
    // The drop ends here, at once; the files open from the event loop after it, so that neither
    // a long open nor the message box of a file that does not open holds the drag's source.
    QTimer::singleShot(0, this, [this, paths] { app_.OpenDroppedFiles(paths); });
}

bool CMainFrame::event(QEvent* event) {
    // Hints come from OnMenuSelect; Qt's own status tips (empty for our actions) would wipe them.
    if (event->type() == QEvent::StatusTip) return true;
    return QMainWindow::event(event);
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
    // The notice is as high as its text wrapped at the width it was given; the status bar
    // takes the height of its highest pane.
    if (watched == statusNotice_ && event->type() == QEvent::Resize) FitNoticeHeight();
    // A double click on the empty area asks for a drawing to open. Qt tells a double click
    // apart from the presses around it, so a third quick press opens nothing more.
    if (watched == mdiArea_->viewport() && event->type() == QEvent::MouseButtonDblClick &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        app_.PostOpenDrawing(0);
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

} // namespace tracemill
