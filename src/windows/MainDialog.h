#pragma once

#include <QMargins>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "windows/HotKeyHook.h"
#include "windows/SearchBarAccess.h"
#include "windows/SelectionHistory.h"

class QLabel;
class QLineEdit;

namespace zelkor {

class LiveSettings;

// What the search bar asks of the directory database.
class BarSearcher {
public:
    virtual ~BarSearcher() = default;
    // Search_Mode 0 starts a new search.
    virtual void Find(const QString& s, int Search_Mode) = 0;
    virtual void UpdateDriveString() = 0;
    // Search as you type: each text typed, a change of the text made otherwise, and Enter.
    virtual void FindAsTyped(const QString& s) = 0;
    virtual void dropTypedSearch() = 0;
    virtual void FindTyped(const QString& s) = 0;
};

// Where the bar hands over what other windows and commands carry out. An empty hook does
// nothing.
struct MainDialogHooks {
    AppKeyHook appKey;
    std::function<void()> showProperties;
    std::function<void()> openProgramMenu;       // at the pointer, over the bar
    std::function<void(bool)> markTitleBarItem;  // the check mark of the menu item "Title Bar"
    std::function<void()> placeResults;          // the results window's Invalidate
    std::function<void()> checkScreen;           // the timer's look at the usable screen
    std::function<void()> frameChanged;          // the window manager's frame came or went
    // The title bar was switched with the bar's outer top-left there.
    std::function<void(const QPoint&)> titleBarSwitched;
    std::function<void()> exitApp;
    std::function<void()> firstPainted;  // once, after the bar's first paint
};

// The search bar: a text box for the search string and the menu button, in a small tool
// window that shows a title bar only while its caption is not empty.
class MainDialog : public QWidget, public SearchBarAccess {
    Q_OBJECT

public:
    MainDialog(BarSearcher& searcher, const LiveSettings& settings, MainDialogHooks hooks = {});

    void Invalidate();
    void Ontop();
    void ToggleTB();
    void UpdateTitleBar();

    bool TitleBarOn() const { return titleBarOn_; }
    int AlwaysOnTopValue() const { return alwaysOnTopValue_; }
    const SelectionHistory& History() const { return history_; }

    QString searchText() const override;
    void setSearchText(const QString& text) override;
    void focusSearchText() override;

    QLineEdit& SearchString() const { return *searchString_; }
    QLabel& MenuButton() const { return *menuButton_; }
    const QTimer& DisplayTimer() const { return displayTimer_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QString BuildOptionString() const;
    bool searchStringKeyDown(int code, int mask);
    void noticeFrameChange();
    bool searchingAsTyped() const;
    void findAsTyped(const QString& text);
    void recall(const QString& text);
    static void call(const std::function<void()>& hook);

    BarSearcher& searcher_;
    const LiveSettings& settings_;
    MainDialogHooks hooks_;
    QLineEdit* searchString_;
    QString typedText_;  // the text last searched as typed
    QLabel* menuButton_;
    QTimer displayTimer_;
    bool titleBarOn_ = false;
    bool syncingPosition_ = false;
    bool painted_ = false;
    QMargins frameMargins_;  // the frame as last seen
    int alwaysOnTopValue_ = 0;
    SelectionHistory history_;
};

}  // namespace zelkor
