#pragma once

#include <QString>
#include <QWidget>
#include <functional>

#include "platform/desktop/VirtualKeys.h"
#include "windows/HotKeyHook.h"

class QListView;
class QPoint;
class QPushButton;

namespace zelkor {

class DirectoryOpener;
class LiveSettings;
class ResultsPlacement;
class MessageService;
class ResultsAccess;
class SearchBarAccess;

struct FindDialogServices {
    ResultsAccess& results;
    DirectoryOpener& opener;
    SearchBarAccess& searchBar;
    const LiveSettings& settings;
    MessageService& messages;
    AppKeyHook appKey;
};

// The results window: the list of found directories, with commands to open them, to start a
// terminal in one, to select them all, and narrowing by letters typed into the list.
class FindDialog : public QWidget {
    Q_OBJECT

public:
    // Opens the results menu at a global position.
    using ResultsMenuHook = std::function<void(const QPoint& globalPos)>;

    explicit FindDialog(FindDialogServices services, QWidget* parent = nullptr);

    void Ontop();
    void Invalidate();
    // 1 opens every selected entry; any other value starts a terminal in the selected one.
    void DirSelect(int LM);
    void Select_All();

    // Shows the window active, with the focus in the list and its first entry selected.
    void showResults();
    // Shows the window active ahead of its new entries, so that the window manager maps it
    // while they are found; showResults follows.
    void showAhead();
    // What the first show would do before it can paint: polish the controls and paint them once
    // off screen, which loads their fonts, glyphs and the style's pieces. For a moment when the
    // user waits for nothing. The native window is left to the show: Qt takes some attributes
    // (showing without activating) only as it makes it.
    void prepareFirstShow();
    // Shows the window, or keeps it shown, with its first entry selected, and leaves the focus
    // where it is.
    void showTypedResults();
    // Whether the results menu offers its terminal command; it follows the DosHere button.
    bool findDosPromptVisible() const { return findDosPromptVisible_; }
    void setResultsMenuHook(ResultsMenuHook hook) { resultsMenu_ = std::move(hook); }
    // Where Invalidate puts the window; without one it stays where it is.
    void setPlacement(const ResultsPlacement* placement) { placement_ = placement; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layoutControls();
    void showActive();
    void selectFirst();
    void updateDosPromptState();
    // Hands a key to the hot-key dispatcher, when there is one.
    void appKey(const VirtualKey& key);
    // Keys for the window as a whole, before the focused control has them.
    void previewKey(const VirtualKey& key);
    // Type-ahead in the list; true when the key is used up.
    bool findBoxKeyDown(const VirtualKey& key);
    void typeAhead(const VirtualKey& key);
    bool isControl(const QObject* object) const;

    FindDialogServices services_;
    ResultsMenuHook resultsMenu_;
    const ResultsPlacement* placement_ = nullptr;
    QWidget* client_;  // the area inside the border, which holds the controls
    QListView* findBox_;
    QPushButton* openAll_;
    QPushButton* selectAll_;
    QPushButton* dosHere_;
    QString typeAheadText_;
    bool topmost_ = false;  // read by Ontop only; nothing sets it
    bool findDosPromptVisible_ = true;
    bool narrowing_ = false;
    bool shownAhead_ = false;  // by showAhead, for the showResults that follows
};

}  // namespace zelkor
