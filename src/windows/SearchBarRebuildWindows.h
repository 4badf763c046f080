#pragma once

#include <QCursor>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "database/RebuildWindows.h"

namespace zelkor {

class MainDialog;
class PleaseWait;

// The windows of a rebuild: the search bar, the progress window PleaseWait, which exists only
// while a rebuild runs, and the Properties dialog, reached through a hook.
class SearchBarRebuildWindows : public RebuildWindows {
public:
    SearchBarRebuildWindows(MainDialog& bar, std::function<void()> hideProperties);
    ~SearchBarRebuildWindows() override;

    void setBusyPointer(bool busy) override;
    void hideForRebuild() override;
    void showProgress() override;
    void showDirsLogged(std::uint64_t count) override;
    void closeProgress() override;
    void showSearchBar() override;

    // The progress window while a rebuild runs, else null.
    PleaseWait* progress() const { return progress_.get(); }

private:
    MainDialog& bar_;
    std::function<void()> hideProperties_;
    std::unique_ptr<PleaseWait> progress_;
    std::vector<std::optional<QCursor>> saved_;  // the pointers before the hourglass
};

}  // namespace zelkor
