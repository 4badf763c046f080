#pragma once

#include <QString>
#include <string_view>

namespace zelkor {

// What a rebuild covers: "All" (exactly that text) is every selected drive and replaces the
// whole list; anything else names one drive, whose paths are replaced while the paths of the
// other drives stay in their order ahead of the new ones.
class RebuildScope {
public:
    explicit RebuildScope(const QString& drives);

    bool all() const { return all_; }
    // "All", or the one drive as given.
    const QString& drives() const { return drives_; }
    // Whether a one-drive rebuild replaces the path: its first character is the drive's letter,
    // ignoring case.
    bool replaces(std::string_view path) const;

private:
    bool all_;
    QString drives_;
    QString upper_;
};

}  // namespace zelkor
