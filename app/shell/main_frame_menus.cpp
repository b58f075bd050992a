// The main frame's menus: the menu bar built from the command table's layouts for the state (a
// drawing window active or none), the recent entries, the association entry, and the hints in
// the status bar while an entry is highlighted.
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QStatusBar>

#include "app/services/language_texts.h"
#include "app/services/message_box.h"
#include "app/shell/child_frame.h"
#include "app/shell/drawing_app.h"
#include "app/shell/drawing_canvas.h"
#include "app/shell/file_association.h"
#include "app/shell/main_frame.h"
#include "app/shell/ui_text.h"
#include "app/shell/widgets/tabset_ctrl.h"

namespace tracemill {
namespace {

using ui::text;

} // namespace

// Removes empty submenus, separators at the start and separators right after another in one pass,
// then any trailing separator. For example, [sep, A, sep, sep, B, sep] becomes [A, sep, B]. An
// empty submenu leaves the separator state as it was, so in [A, sep, empty, sep, B] the second
// separator also goes. The loop walks the list as it was taken before any removal.
void CMainFrame::TidyMenu(QMenu* menu) {
    bool lastWasSeparator = true;
    for (QAction* action : menu->actions()) {
        if (action->menu() && action->menu()->actions().isEmpty()) {
            menu->removeAction(action);
            continue;
        }
        if (action->isSeparator()) {
            // lastWasSeparator starts true, so a leading separator is dropped the same way as a
            // doubled one.
            if (lastWasSeparator) menu->removeAction(action);
            lastWasSeparator = true;
        } else {
            lastWasSeparator = false;
        }
    }
    // The pass leaves no two separators together, so at most one can trail.
    const QList<QAction*> left = menu->actions();
    if (!left.isEmpty() && left.back()->isSeparator()) menu->removeAction(left.back());
}

void CMainFrame::ConnectMenuHints(QMenu* menu) {
    // A submenu's own entry has no hint and brings the panes back; any other entry's command
    // number is read from its data.
    connect(menu, &QMenu::hovered, this, [this](QAction* action) {
        OnMenuSelect(action->menu() ? Command::None : Command(action->data().toInt()));
    });
    connect(menu, &QMenu::aboutToHide, this, [this] { OnMenuSelect(Command::None); });
}

// Menus reach commands through their shared actions, so one QAction can sit in several menus at
// once. A submenu is filled by recursion with the same factory.
void CMainFrame::AddMenuItems(QMenu* menu, std::span<const MenuItem> items,
                              const std::function<QMenu*(QWidget*, const MenuLayout&)>& newMenu) {
    using Kind = MenuItem::Kind;
    for (const MenuItem& item : items) {
        switch (item.kind) {
        case Kind::Separator: menu->addSeparator(); break;
        case Kind::Entry:
        case Kind::Association: {
            Command id = item.command;
            // The entry follows associated_ as last checked; OnRebuildAssociationMenu swaps it
            // later when that changes.
            if (item.kind == Kind::Association)
                id = associated_ ? Command::RestoreAssociation : Command::CreateAssociation;
            if (QAction* action = FindCommand(id)) menu->addAction(action);
            break;
        }
        case Kind::RecentFiles: {
            const auto& recent = app_.GetRecentFiles();
            bool any = false;
            for (int i = 0; i < kRecentFileCount; ++i) {
                // Empty slots are skipped but keep their number, so slot 0 holding "/a/b.dwg"
                // reads "&1 /a/b.dwg" even when slot 1 is empty. The text is set on the shared
                // action itself.
                if (recent[size_t(i)].empty()) continue;
                if (QAction* entry = FindCommand(RecentFileCommand(i))) {
                    entry->setText(QString("&%1 %2").arg(i + 1).arg(QString::fromStdString(recent[size_t(i)])));
                    menu->addAction(entry);
                    any = true;
                }
            }
            // The separator comes only after at least one recent entry.
            if (any) menu->addSeparator();
            break;
        }
        case Kind::OpenWindows: {
            // As the class library's Window menu lists them: numbered in the order they were
            // made, the active one ticked; choosing one activates it.
            const QList<QMdiSubWindow*> windows = mdiArea_->subWindowList(QMdiArea::CreationOrder);
            // Only drawing windows take numbers; any other subwindow is passed over.
            int number = 0;
            for (QMdiSubWindow* window : windows) {
                auto* child = dynamic_cast<CChildFrame*>(window);
                if (!child) continue;
                ++number;
                QAction* entry = menu->addAction(QString("&%1 %2").arg(number).arg(child->windowTitle()));
                entry->setObjectName("openWindow");
                entry->setCheckable(true);
                entry->setChecked(child == GetActiveChild());
                // The window may close before the entry is chosen; the QPointer is then null and
                // nothing happens.
                connect(entry, &QAction::triggered, this, [this, guarded = QPointer<CChildFrame>(child)] {
                    if (guarded) ActivateChild(guarded);
                });
            }
            break;
        }
        case Kind::Submenu: {
            QMenu* submenu = newMenu(menu, *item.submenu);
            AddMenuItems(submenu, item.submenu->items, newMenu);
            menu->addMenu(submenu);
            break;
        }
        }
    }
}

void CMainFrame::FillMenu(QMenu* menu, const MenuLayout& layout) {
    // Submenus made here are not kept in menus_ and get no state update on showing; they carry
    // hints only.
    AddMenuItems(menu, layout.items, [this](QWidget* parent, const MenuLayout& sub) {
        auto* submenu = new QMenu(text(sub.key, sub.titleDefault), parent);
        ConnectMenuHints(submenu);
        return submenu;
    });
}

// Only menus made through RebuildMenus' factory are searched, submenus included, by the layout key
// given as their object name.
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
    // The layout set depends only on whether some drawing window is active.
    const bool drawing = GetActiveChild() != nullptr;

    auto newMenu = [this](QWidget* parent, const MenuLayout& layout) {
        auto* menu = new QMenu(text(layout.key, layout.titleDefault), parent);
        menu->setObjectName(layout.key);
        menus_.push_back(menu);
        // The enable and tick states are taken again each time a menu opens, so they match that
        // moment.
        connect(menu, &QMenu::aboutToShow, this, [this] { UpdateCommandStates(); });
        ConnectMenuHints(menu);
        return menu;
    };
    for (const MenuLayout* layout : drawing ? GetDrawingMenuBar() : GetFrameMenuBar()) {
        QMenu* menu = newMenu(this, *layout);
        AddMenuItems(menu, layout->items, newMenu);
        // Direct submenus are tidied first, so one left with only separators ends up empty and
        // TidyMenu(menu) then drops it. Deeper levels are not tidied.
        for (QAction* action : menu->actions())
            if (action->menu()) TidyMenu(action->menu());
        TidyMenu(menu);
        // A menu left empty stays in menus_ but is not put on the bar.
        if (!menu->actions().isEmpty()) menuBar()->addMenu(menu);
    }
}

void CMainFrame::RebuildMenuTexts() {
    for (auto& [id, command] : commands_) {
        const std::string menuText = GetCommandMenuText(id);
        // A command with no menu text in the table keeps the text it was given; tooltips are cut
        // to 80 characters.
        if (!menuText.empty()) command.action->setText(QString::fromStdString(menuText));
        command.action->setToolTip(QString::fromStdString(GetCommandHint(id)).left(80));
    }
    // Rebuilding also renames the recent and window entries; the association swap and the tabs and
    // title follow.
    RebuildMenus();
    OnRebuildAssociationMenu();
    OnActiveDrawingChanged();
}

void CMainFrame::OnMenuSelect(Command id) {
    std::string hint = GetCommandHint(id);
    // A negative index means the command is not a recent entry. For recent slot 2, its hint is
    // followed by a space and that slot's path.
    if (!hint.empty() && RecentFileIndex(id) >= 0) hint += " " + app_.GetRecentFiles()[size_t(RecentFileIndex(id))];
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
    // While the canvas picks a window, the prompt holds the tabs' place.
    if (child && child->GetCanvas()->IsWindowMode()) {
        tabs_->hide();
        statusPrompt_->setText(QString::fromStdString(
            LookupText("PickAreaPrmpt", " <Pick window: press Enter key to confirm, press ESC key to cancel>")));
        statusPrompt_->show();
        // The status bar is repainted at once instead of waiting for the event loop.
        statusBar()->repaint();
    } else {
        statusPrompt_->hide();
        // The tabs stay hidden while a status progress bar exists, between BeginStatusProgress and
        // EndStatusProgress.
        if (!statusProgress_) tabs_->show();
    }
    ShowDrawingNotice();
}

// In each menu that holds the other entry, the wanted one is inserted before it and the other
// removed, so it keeps its place; other menus are left alone.
void CMainFrame::OnRebuildAssociationMenu() {
    associated_ = IsProgramAssociated(programPath_);
    QAction* create = FindCommand(Command::CreateAssociation);
    QAction* restore = FindCommand(Command::RestoreAssociation);
    QAction* wanted = associated_ ? restore : create;
    QAction* other = associated_ ? create : restore;
    for (QMenu* menu : menus_) {
        if (!menu->actions().contains(other)) continue;
        menu->insertAction(other, wanted);
        menu->removeAction(other);
    }
}

void CMainFrame::OnCreateAssociation() {
    // The entry is rebuilt after the message box and once the current event ends.
    ShowMessageBox(RunCreateAssociation(programPath_).Message());
    PostRebuildAssociationMenu();
}

void CMainFrame::OnRestoreAssociation() {
    ShowMessageBox(RunRestoreAssociation().Message());
    PostRebuildAssociationMenu();
}

} // namespace tracemill
