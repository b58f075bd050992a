// The layout tabs of the status bar: one row of tabs (a QTabBar) with first, previous, next
// and last buttons at its left end that scroll the row when it is wider than the control.
// The parent hears of the user's choice of another tab before (SelChanging, which can keep
// the old tab) and after (SelChange) it changes; tabs chosen by the program tell nothing.
#pragma once

#include <QWidget>
#include <functional>
#include <string>

class QTabBar;
class QToolButton;

namespace tracemill {

class CTabsetCtrl : public QWidget {
public:
    // The buttons, left to right, and their command ids.
    enum Button { kFirst = 0, kPrevious = 1, kNext = 2, kLast = 3 };
    static constexpr int kButtonCommand[4] = {5515, 5513, 5514, 5516};

    explicit CTabsetCtrl(QWidget* parent = nullptr);

    // A new tab before `index` (0 to count); it becomes the selected one. Its index, or -1
    // for a bad index.
    int InsertTab(int index, const std::string& label);
    // False for a bad index.
    bool RemoveTab(int index);
    bool DeleteAllTabs();
    int GetTabCount() const;
    // Selects the tab without telling the parent and scrolls the least that shows it whole;
    // the tab selected before, or -1 for a bad index (nothing changes then).
    int SetCurTab(int index);
    int GetCurTab() const;
    std::string GetTabLabel(int index) const;
    // The tab's rectangle in this control's coordinates; false for a bad index.
    bool GetTabRect(int index, QRect* rect) const;
    // The tab under a point of this control, or -1 (also over the buttons).
    int HitTestTabs(QPoint point) const;
    // The button under a point (Button), or -1.
    int HitTestButtons(QPoint point) const;

    // What a button press does: scrolls the row (command id of kButtonCommand).
    void OnButton(int commandId);
    int GetScrollOffset() const { return offset_; }
    bool IsButtonEnabled(int button) const;
    QToolButton* ButtonAt(int button) const { return buttons_[button]; }

    // The parent's answers. SelChanging returns true to keep the selected tab.
    std::function<bool(int tab)> onSelChanging;
    std::function<void(int tab)> onSelChange;

    // As high as a tab of the bar in its font and style (the buttons' height at least), so that
    // the status bar that holds the control shows its labels whole.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int RowHeight() const;
    int ButtonsWidth() const;
    int VisibleWidth() const;
    int TotalTabsWidth() const;
    // The tab under the left edge of the visible row.
    int TabAtLeftEdge() const;
    void SetOffset(int offset);
    void Layout();
    // The bar as wide as its tabs, as high as the control.
    void FitBar();
    void UpdateButtons();

    QWidget* viewport_;
    QTabBar* bar_;
    QToolButton* buttons_[4];
    int offset_ = 0;
};

} // namespace tracemill
