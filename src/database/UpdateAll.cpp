#include <memory>

#include "database/DirectoryRebuild.h"
#include "database/TextSearch.h"

namespace zelkor {

// The rebuild over this database: it reads the list in use and hands the new one over.
struct TextSearch::Rebuilder : RebuildTarget {
    explicit Rebuilder(TextSearch& searcher)
        : searcher(searcher),
          rebuild(RebuildServices{searcher.services_.drives, searcher.services_.messages,
                                  searcher.services_.settings},
                  *this) {}

    std::shared_ptr<const PathList> dirList() const override { return searcher.dirListSnapshot(); }
    void Clear() override { searcher.Clear(); }
    void setDirList(std::shared_ptr<const PathList> list) override {
        searcher.replaceDirList(std::move(list));
    }
    void WriteData() override { searcher.WriteData(); }

    TextSearch& searcher;
    DirectoryRebuild rebuild;
};

DirectoryRebuild& TextSearch::rebuilder() {
    if (!rebuilder_)
        rebuilder_ = std::make_shared<Rebuilder>(*this);
    return rebuilder_->rebuild;
}

void TextSearch::UpdateAll(const QString& drives) {
    rebuilder().UpdateAll(drives);
}

void TextSearch::setRebuildWindows(RebuildWindows* windows) {
    rebuilder().setWindows(windows);
}

bool TextSearch::rebuilding() const {
    return rebuilder_ && rebuilder_->rebuild.running();
}

std::uint64_t TextSearch::DirsLogged() const {
    return rebuilder_ ? rebuilder_->rebuild.DirsLogged() : 0;
}

}  // namespace zelkor
