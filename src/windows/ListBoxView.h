#pragma once

#include <QListView>

namespace zelkor {

// A list view whose keys select as a Windows list box with extended selection does: a movement
// key without Shift or Ctrl leaves only the current entry selected, also when the current entry
// stays where it is (Home on the first entry after Select All).
class ListBoxView : public QListView {
    Q_OBJECT

public:
    using QListView::QListView;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace zelkor
