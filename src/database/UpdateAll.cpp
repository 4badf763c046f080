#include <memory>

#include "database/DirectoryRebuild.h"
#include "database/TextSearch.h"

namespace zelkor {

// The rebuild reads this database's list and hands the new one over to it.
DirectoryRebuild& TextSearch::rebuild() {
    if (!rebuild_)
        rebuild_ = std::make_unique<DirectoryRebuild>(
            RebuildServices{services_.drives, services_.messages, services_.settings}, *this);
    return *rebuild_;
}

void TextSearch::UpdateAll(const QString& drives) {
    waitForLoad();  // the rebuild keeps the paths of absent drives from the list
    rebuild().UpdateAll(drives);
}

void TextSearch::setRebuildWindows(RebuildWindows* windows) {
    rebuild().setWindows(windows);
}

bool TextSearch::rebuilding() const {
    return rebuild_ && rebuild_->running();
}

std::uint64_t TextSearch::DirsLogged() const {
    return rebuild_ ? rebuild_->DirsLogged() : 0;
}

}  // namespace zelkor
