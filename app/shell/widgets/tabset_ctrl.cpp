/*
 * Scrolls a QTabBar sideways inside a viewport widget. The bar is sized to the full width of its
 * tabs and moved left by offset_, so the viewport clips it, while four tool buttons at the left
 * end change offset_. SetOffset moves the bar and re-enables the buttons; tab and size changes run
 * FitBar and then SetOffset or Layout. An event filter on the bar takes over its mouse input, so
 * only a left press on another tab selects it, after onSelChanging has been asked.
 */
#include "app/shell/widgets/tabset_ctrl.h"

#include <QEvent>
#include <QMouseEvent>
#include <QTabBar>
#include <QToolButton>
#include <algorithm>

#include "app/shell/shell_icons.h"

namespace tracemill {
namespace {

// Icons in the order of Button: first, previous, next, last.
constexpr ShellIcon kButtonIcon[4] = {ShellIcon::TabFirst, ShellIcon::TabPrevious, ShellIcon::TabNext,
                                      ShellIcon::TabLast};

} // namespace

// bar_ is a child of viewport_, so viewport_ must be made first; the order of the members in the
// class ensures it.
CTabsetCtrl::CTabsetCtrl(QWidget* parent) : QWidget(parent), viewport_(new QWidget(this)), bar_(new QTabBar(viewport_)) {
    setObjectName("layoutTabs");
    bar_->setShape(QTabBar::RoundedSouth);
    // The bar's own scroll arrows and expansion are off, because scrolling is done by moving the
    // whole bar inside the viewport.
    bar_->setUsesScrollButtons(false);
    bar_->setExpanding(false);
    bar_->setDrawBase(false);
    bar_->setElideMode(Qt::ElideNone);
    bar_->setFocusPolicy(Qt::NoFocus);
    bar_->installEventFilter(this);
    for (int i = 0; i < 4; ++i) {
        auto* button = new QToolButton(this);
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setIcon(GetShellIcon(kButtonIcon[i]));
        const int command = kButtonCommand[i];
        connect(button, &QToolButton::clicked, this, [this, command] { OnButton(command); });
        buttons_[i] = button;
    }
    // RowHeight reads buttons_[0], so this must follow the loop that makes the buttons.
    setMinimumHeight(RowHeight());
    Layout();
}

int CTabsetCtrl::InsertTab(int index, const std::string& label) {
    if (index < 0 || index > bar_->count()) return -1;
    const int inserted = bar_->insertTab(index, QString::fromStdString(label));
    FitBar();
    // Also scrolls the new tab into view, without calling the parent's handlers.
    SetCurTab(inserted);
    return inserted;
}

bool CTabsetCtrl::RemoveTab(int index) {
    if (index < 0 || index >= bar_->count()) return false;
    bar_->removeTab(index);
    FitBar();
    // The row may now be shorter, so the offset is clamped to the last position, total - visible +
    // 1 (or 0). Example: 300 pixels of tabs, 200 visible and offset 150 give min(150, 101) = 101.
    SetOffset(std::min(offset_, std::max(0, TotalTabsWidth() - VisibleWidth() + 1)));
    return true;
}

bool CTabsetCtrl::DeleteAllTabs() {
    while (bar_->count() > 0) RemoveTab(0);
    SetOffset(0);
    update();
    return true;
}

int CTabsetCtrl::GetTabCount() const { return bar_->count(); }

int CTabsetCtrl::SetCurTab(int index) {
    if (index < 0 || index >= bar_->count()) return -1;
    const int previous = bar_->currentIndex();
    bar_->setCurrentIndex(index);
    // The selected tab may be wider (bold in some styles): the row is measured again.
    FitBar();
    const QRect tab = bar_->tabRect(index);
    const int visible = VisibleWidth();
    int offset = offset_;
    // Scrolls the least: a tab cut on the left brings its left edge to the viewport's edge, and
    // one cut on the right brings its right edge to the viewport's right. Example: 200 visible,
    // offset 0, tab spanning 180 to 259 gives offset 260 - 200 = 60.
    if (tab.left() < offset) {
        offset = tab.left();
    } else if (tab.right() + 1 > offset + visible) {
        offset = tab.right() + 1 - visible;
    }
    SetOffset(std::max(0, offset));
    return previous;
}

int CTabsetCtrl::GetCurTab() const { return bar_->currentIndex(); }

std::string CTabsetCtrl::GetTabLabel(int index) const { return bar_->tabText(index).toStdString(); }

bool CTabsetCtrl::GetTabRect(int index, QRect* rect) const {
    if (index < 0 || index >= bar_->count()) return false;
    // Tab rectangles are in bar coordinates; adding the bar's (negative) position in the viewport
    // and the viewport's position in the control converts them.
    if (rect) *rect = bar_->tabRect(index).translated(bar_->pos() + viewport_->pos());
    return true;
}

int CTabsetCtrl::HitTestTabs(QPoint point) const {
    // Points over the buttons hit no tab, even where the scrolled bar lies beneath them.
    if (point.x() < ButtonsWidth() || !viewport_->geometry().contains(point)) return -1;
    return bar_->tabAt(point - viewport_->pos() - bar_->pos());
}

int CTabsetCtrl::HitTestButtons(QPoint point) const {
    for (int i = 0; i < 4; ++i)
        if (buttons_[i]->geometry().contains(point)) return i;
    return -1;
}

void CTabsetCtrl::OnButton(int commandId) {
    const int total = TotalTabsWidth();
    const int visible = VisibleWidth();
    int offset = offset_;
    if (commandId == kButtonCommand[kFirst]) {
        offset = 0;
    } else if (commandId == kButtonCommand[kLast]) {
        // Shows the end of the row with one pixel to spare, the same position RemoveTab clamps to.
        offset = std::max(0, total - visible + 1);
    } else if (commandId == kButtonCommand[kPrevious]) {
        const int tab = TabAtLeftEdge();
        if (tab < 0) return;
        // Brings the tab before the one at the left edge to the edge; from the first tab it goes
        // back to 0.
        offset = tab > 0 ? bar_->tabRect(tab - 1).left() : 0;
    } else if (commandId == kButtonCommand[kNext]) {
        const int tab = TabAtLeftEdge();
        // Does nothing when the tab at the left edge is already the last.
        if (tab < 0 || tab + 1 >= bar_->count()) return;
        offset = bar_->tabRect(tab + 1).left();
    } else {
        return;
    }
    SetOffset(offset);
}

bool CTabsetCtrl::IsButtonEnabled(int button) const { return buttons_[button]->isEnabled(); }

void CTabsetCtrl::resizeEvent(QResizeEvent*) { Layout(); }

void CTabsetCtrl::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Only font and style changes alter a tab's height.
    if (event->type() != QEvent::FontChange && event->type() != QEvent::StyleChange) return;
    setMinimumHeight(RowHeight());
    updateGeometry();
}

QSize CTabsetCtrl::sizeHint() const { return {ButtonsWidth() + TotalTabsWidth(), RowHeight()}; }

QSize CTabsetCtrl::minimumSizeHint() const { return {ButtonsWidth(), RowHeight()}; }

int CTabsetCtrl::RowHeight() const {
    // A tab's height comes from the font and the style; an empty bar has none, so a bar of one
    // tab in the same font and shape measures it.
    QTabBar probe;
    probe.setShape(bar_->shape());
    probe.setDrawBase(false);
    probe.setFont(bar_->font());
    probe.addTab(QStringLiteral("Model"));
    return std::max(probe.sizeHint().height(), buttons_[0]->sizeHint().height());
}

bool CTabsetCtrl::eventFilter(QObject* watched, QEvent* event) {
    if (watched != bar_) return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Other buttons are swallowed, so they neither select a tab nor reach the bar.
        if (mouse->button() != Qt::LeftButton) return true;
        const int tab = bar_->tabAt(mouse->position().toPoint());
        // The selected tab again tells nothing; the parent may keep the old one.
        if (tab < 0 || tab == bar_->currentIndex()) return true;
        // A true answer vetoes the change; onSelChange runs only after SetCurTab has moved the
        // selection.
        if (onSelChanging && onSelChanging(tab)) return true;
        SetCurTab(tab);
        if (onSelChange) onSelChange(tab);
        return true;
    }
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
    case QEvent::Wheel: return true;  // the bar neither drags nor turns its tabs itself
    default: return false;
    }
}

// All four buttons share the first one's hinted width.
int CTabsetCtrl::ButtonsWidth() const { return 4 * buttons_[0]->sizeHint().width(); }

int CTabsetCtrl::VisibleWidth() const { return std::max(0, width() - ButtonsWidth()); }

int CTabsetCtrl::TotalTabsWidth() const {
    return bar_->count() ? bar_->tabRect(bar_->count() - 1).right() + 1 : 0;
}

int CTabsetCtrl::TabAtLeftEdge() const {
    for (int i = 0; i < bar_->count(); ++i) {
        const QRect tab = bar_->tabRect(i);
        // The tab holding the pixel just right of the offset; -1 when the bar is empty or the
        // offset lies past the last tab.
        if (tab.left() <= offset_ + 1 && offset_ + 1 <= tab.right()) return i;
    }
    return -1;
}

void CTabsetCtrl::SetOffset(int offset) {
    offset_ = offset;
    bar_->move(-offset_, 0);
    UpdateButtons();
}

void CTabsetCtrl::Layout() {
    const int buttonWidth = buttons_[0]->sizeHint().width();
    const int h = height();
    for (int i = 0; i < 4; ++i) buttons_[i]->setGeometry(i * buttonWidth, 0, buttonWidth, h);
    viewport_->setGeometry(ButtonsWidth(), 0, VisibleWidth(), h);
    FitBar();
    bar_->move(-offset_, 0);
    UpdateButtons();
}

void CTabsetCtrl::FitBar() {
    // As high as the control and as wide as all its tabs, so moving the bar is what scrolls.
    bar_->resize(bar_->count() ? bar_->sizeHint().width() : 0, height());
    // The size hint follows the tabs: the status bar is to give them room again.
    updateGeometry();
}

void CTabsetCtrl::UpdateButtons() {
    const bool back = offset_ > 0;
    // Compares against visible - 1 to match the +1 of Last: at offset total - visible + 1 the
    // difference is exactly visible - 1, so next and last turn off there.
    const bool forward = TotalTabsWidth() - offset_ > VisibleWidth() - 1;
    buttons_[kFirst]->setEnabled(back);
    buttons_[kPrevious]->setEnabled(back);
    buttons_[kNext]->setEnabled(forward);
    buttons_[kLast]->setEnabled(forward);
}

} // namespace tracemill
