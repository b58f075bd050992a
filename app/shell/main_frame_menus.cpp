// The main frame's menus: the menu bar built from the command table for the state (a drawing
// window active or none), the recent entries, the view commands that reach the active drawing
// window, and the hints in the status bar while an entry is highlighted.
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <initializer_list>

#include "app/render/drawing_object.h"
#include "app/services/language_texts.h"
#include "app/services/message_box.h"
#include "app/shell/child_frame.h"
#include "app/shell/command_hints.h"
#include "app/shell/drawing_app.h"
#include "app/shell/drawing_canvas.h"
#include "app/shell/file_association.h"
#include "app/shell/main_frame.h"
#include "app/shell/view_command_rules.h"
#include "app/shell/widgets/tabset_ctrl.h"

namespace tracemill {
namespace {

constexpr int kSeparator = CMainFrame::kMenuSeparator;
constexpr int kRecentEntries = -1;  // where the recent entries go, with a separator under them

// The view and format commands of a drawing window that exist now (the dialog ones come with
// their dialogs).
constexpr int kViewCommands[] = {
    kCommandClose,        kCommandZoomIn,       kCommandZoomOut,      kCommandZoomWindow, kCommandPan,
    kCommandZoomPrevious, kCommandZoomExtents,  kCommandRedraw,       kCommandBlackWhite, kCommandGrayColors,
    kCommand256Colors,    kCommandViewTop,      kCommandViewBottom,   kCommandViewLeft,   kCommandViewRight,
    kCommandViewFront,    kCommandViewBack,     kCommandViewSwIso,    kCommandViewSeIso,  kCommandViewNeIso,
    kCommandViewNwIso,    kCommand3dDynamicView, kCommandUcsIconOn,   kCommandUcsIconOrigin, kCommandExit3dView,
    kCommandUnits,        kCommandRotateView,   kCommandLayer,        kCommandLinetype,   kCommandPointStyle,
    kCommandViewpoint,
};

QString text(const char* key, const char* english) { return QString::fromStdString(LookupText(key, english)); }

} // namespace

void CMainFrame::TidyMenu(QMenu* menu) {
    bool lastWasSeparator = true;
    for (QAction* action : menu->actions()) {
        if (action->menu() && action->menu()->actions().isEmpty()) {
            menu->removeAction(action);
            continue;
        }
        if (action->isSeparator()) {
            if (lastWasSeparator) menu->removeAction(action);
            lastWasSeparator = true;
        } else {
            lastWasSeparator = false;
        }
    }
    const QList<QAction*> left = menu->actions();
    if (!left.isEmpty() && left.back()->isSeparator()) menu->removeAction(left.back());
}

void CMainFrame::ConnectMenuHints(QMenu* menu) {
    connect(menu, &QMenu::hovered, this, [this](QAction* action) {
        OnMenuSelect(action->menu() ? 0 : action->data().toInt());
    });
    connect(menu, &QMenu::aboutToHide, this, [this] { OnMenuSelect(0); });
}

void CMainFrame::FillMenu(QMenu* menu, std::initializer_list<int> ids) {
    for (int id : ids) {
        if (id == kSeparator) {
            menu->addSeparator();
        } else if (QAction* action = FindCommand(id)) {
            menu->addAction(action);
        }
    }
}

QMenu* CMainFrame::FindMenu(const char* key) const {
    for (QMenu* menu : menus_)
        if (menu->objectName() == key) return menu;
    return nullptr;
}

void CMainFrame::RebuildMenus() {
    // The menus of before go once the event that may have opened one of them has ended.
    for (QMenu* menu : menus_) menu->deleteLater();
    menus_.clear();
    menuBar()->clear();
    const bool drawing = GetActiveChild() != nullptr;
    const auto& recent = app_.GetRecentFiles();

    auto newMenu = [this](QWidget* parent, const char* key, const char* english) {
        auto* menu = new QMenu(text(key, english), parent);
        menu->setObjectName(key);
        menus_.push_back(menu);
        connect(menu, &QMenu::aboutToShow, this, [this] { UpdateCommandStates(); });
        ConnectMenuHints(menu);
        return menu;
    };
    auto add = [this, &recent](QMenu* menu, std::initializer_list<int> ids) {
        for (int id : ids) {
            if (id == kSeparator) {
                menu->addSeparator();
            } else if (id == kRecentEntries) {
                bool any = false;
                for (int i = 0; i < kRecentFileCount; ++i) {
                    if (recent[size_t(i)].empty()) continue;
                    if (QAction* entry = FindCommand(kCommandRecentFirst + i)) {
                        entry->setText(QString("&%1 %2").arg(i + 1).arg(QString::fromStdString(recent[size_t(i)])));
                        menu->addAction(entry);
                        any = true;
                    }
                }
                if (any) menu->addSeparator();
            } else if (QAction* action = FindCommand(id)) {
                menu->addAction(action);
            }
        }
    };
    auto finish = [this](QMenu* menu) {
        for (QAction* action : menu->actions())
            if (action->menu()) TidyMenu(action->menu());
        TidyMenu(menu);
        if (!menu->actions().isEmpty()) menuBar()->addMenu(menu);
    };

    QMenu* file = newMenu(this, "MainMenuFile", "&File");
    if (drawing) {
        add(file, {kCommandFileOpen, 32845, 32846, kCommandClose, kCommandCloseAll, kSeparator, 32883, 32882,
                   kSeparator});
        QMenu* exportMenu = newMenu(file, "MainMenuExportSubMenu", "&Export");
        add(exportMenu, {32842, 32873});
        file->addMenu(exportMenu);
        add(file, {kSeparator, 32843, kSeparator, 32844, kSeparator, kRecentEntries, kCommandExit});
    } else {
        add(file, {kCommandFileOpen, 32882, 32883, kSeparator});
        QMenu* exportMenu = newMenu(file, "MainMenuExportSubMenu", "&Export");
        add(exportMenu, {32873});
        file->addMenu(exportMenu);
        add(file, {kSeparator, 32844, kSeparator, kRecentEntries, kCommandExit});
    }
    finish(file);

    if (drawing) {
        QMenu* view = newMenu(this, "ChildMenuView", "&View");
        add(view, {kCommandZoomOut, kCommandZoomIn, kCommandZoomWindow, kCommandPan, kSeparator, kCommandZoomPrevious,
                   kCommandZoomExtents, kCommandRedraw});
        QMenu* colors = newMenu(view, "ChildMenuColors", "&Colors");
        add(colors, {kCommandBlackWhite, kCommandGrayColors, kCommand256Colors});
        view->addMenu(colors);
        view->addSeparator();
        QMenu* views = newMenu(view, "ChildMenu3DViews", "&3D Views");
        add(views, {kCommandViewpoint, kCommandRotateView, kSeparator, kCommandViewTop, kCommandViewBottom,
                    kCommandViewLeft, kCommandViewRight, kCommandViewFront, kCommandViewBack, kSeparator,
                    kCommandViewSwIso, kCommandViewSeIso, kCommandViewNeIso, kCommandViewNwIso});
        view->addMenu(views);
        add(view, {kCommand3dDynamicView, kSeparator});
        QMenu* ucs = newMenu(view, "ChildMenuUcsIcon", "&Ucs Icon");
        add(ucs, {kCommandUcsIconOn, kCommandUcsIconOrigin});
        view->addMenu(ucs);
        add(view, {kCommandFullScreen});
        finish(view);

        QMenu* format = newMenu(this, "ChildMenuFormat", "For&mat");
        add(format, {kCommandLayer, kCommandLinetype, kCommandPointStyle, kCommandUnits});
        finish(format);
    }

    QMenu* option = newMenu(this, "MainMenuOption", "&Option");
    add(option, {kCommandBackgroundColor, 32823, 32879, 32861, kSeparator,
                  associated_ ? kCommandRestoreAssociation : kCommandCreateAssociation});
    finish(option);

    if (drawing) {
        QMenu* window = newMenu(this, "MainMenuWindow", "&Window");
        add(window, {kCommandWindowCascade, kCommandWindowTileHorizontal, kCommandWindowArrangeIcons});
        finish(window);
    }

    QMenu* help = newMenu(this, "MainMenuHelp", "&Help");
    add(help, {kCommandHelp, kSeparator, kCommandHomePage, kCommandOtherProducts, kSeparator, kCommandAbout});
    finish(help);
}

void CMainFrame::RebuildMenuTexts() {
    for (auto& [id, command] : commands_) {
        const std::string menuText = GetCommandMenuText(id);
        if (!menuText.empty()) command.action->setText(QString::fromStdString(menuText));
        command.action->setToolTip(QString::fromStdString(GetCommandHint(id)).left(80));
    }
    RebuildMenus();
    OnRebuildAssociationMenu();
    OnActiveDrawingChanged();
}

void CMainFrame::OnMenuSelect(int id) {
    std::string hint = id ? GetCommandHint(id) : std::string();
    if (!hint.empty() && id >= kCommandRecentFirst && id < kCommandRecentFirst + kRecentFileCount)
        hint += " " + app_.GetRecentFiles()[size_t(id - kCommandRecentFirst)];
    if (hint.empty()) {
        RestoreStatusPanes();
        return;
    }
    // The hint takes the place of the panes (the tabs included) until the menu closes.
    statusBar()->showMessage(QString::fromStdString(hint));
}

void CMainFrame::RestoreStatusPanes() {
    statusBar()->clearMessage();
    CChildFrame* child = GetActiveChild();
    if (child && child->GetCanvas()->IsWindowMode()) {
        tabs_->hide();
        statusPrompt_->setText(QString::fromStdString(
            LookupText("PickAreaPrmpt", " <Pick window: press Enter key to confirm, press ESC key to cancel>")));
        statusPrompt_->show();
        statusBar()->repaint();
    } else {
        statusPrompt_->hide();
        if (!statusProgress_) tabs_->show();
    }
    ShowDrawingNotice();
}

void CMainFrame::AddRecentCommands() {
    for (int i = 0; i < kRecentFileCount; ++i) {
        AddCommand(kCommandRecentFirst + i, QString("&%1").arg(i + 1), {}, [this, i] { app_.PostOpenDrawing(i + 1); });
    }
}

void CMainFrame::AddAssociationCommands() {
    AddCommand(kCommandCreateAssociation, {}, {}, [this] { OnCreateAssociation(); });
    AddCommand(kCommandRestoreAssociation, {}, {}, [this] { OnRestoreAssociation(); });
    associated_ = IsProgramAssociated(programPath_);
}

void CMainFrame::OnRebuildAssociationMenu() {
    associated_ = IsProgramAssociated(programPath_);
    QAction* create = FindCommand(kCommandCreateAssociation);
    QAction* restore = FindCommand(kCommandRestoreAssociation);
    QAction* wanted = associated_ ? restore : create;
    QAction* other = associated_ ? create : restore;
    for (QMenu* menu : menus_) {
        if (!menu->actions().contains(other)) continue;
        menu->insertAction(other, wanted);
        menu->removeAction(other);
    }
}

void CMainFrame::OnCreateAssociation() {
    ShowMessageBox(RunCreateAssociation(programPath_).Message());
    PostRebuildAssociationMenu();
}

void CMainFrame::OnRestoreAssociation() {
    ShowMessageBox(RunRestoreAssociation().Message());
    PostRebuildAssociationMenu();
}

void CMainFrame::AddCanvasCommands() {
    auto canvas = [this]() -> CDrawingCanvas* {
        CChildFrame* child = GetActiveChild();
        return child ? child->GetCanvas() : nullptr;
    };
    AddCommand(CDrawingCanvas::kCommandPickOk, {}, {}, [canvas] {
        if (CDrawingCanvas* c = canvas()) c->EndWindowPick(true);
    }, [canvas] { return canvas() && canvas()->IsWindowMode() && canvas()->CanConfirmPick(); });
    AddCommand(CDrawingCanvas::kCommandPickCancel, {}, {}, [canvas] {
        if (CDrawingCanvas* c = canvas()) c->EndWindowPick(false);
    }, [canvas] { return canvas() && canvas()->IsWindowMode(); });
}

void CMainFrame::AddViewCommands() {
    for (int id : kViewCommands) {
        auto state = [this, id] {
            ViewCommandState s;
            CChildFrame* child = GetActiveChild();
            GetViewCommandState(id, child ? child->GetViewCommandContext() : ViewCommandContext{}, &s);
            return s;
        };
        AddCommand(id, {}, {}, [this, id] {
            if (CChildFrame* child = GetActiveChild()) child->OnViewCommand(id);
        }, [state] { return state().enabled; });
        if (state().checkable) SetCommandCheck(id, [state] { return state().checked; });
    }
    // Save as, Save as Bitmap and Export of the drawing window.
    const std::pair<int, void (CChildFrame::*)()> saveCommands[] = {
        {32845, &CChildFrame::OnSaveAs}, {32846, &CChildFrame::OnSaveAsBitmap}, {32842, &CChildFrame::OnExport}};
    for (const auto& [id, run] : saveCommands) {
        AddCommand(id, {}, {}, [this, run] {
            if (CChildFrame* child = GetActiveChild()) (child->*run)();
        }, [this] {
            const CChildFrame* child = GetActiveChild();
            return child && child->CanSaveOrExport();
        });
    }
    AddPropertyCommands();
}

} // namespace tracemill
