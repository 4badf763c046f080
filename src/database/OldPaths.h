#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <string_view>

#include "database/DataFile.h"
#include "platform/ReadOnlyFile.h"

namespace zelkor {

class PathList;

// The paths of the list before a rebuild, gone through in order as often as the rebuild needs:
// once to see which drives they belong to, and again for each drive whose paths it keeps.
class OldPaths {
public:
    virtual ~OldPaths() = default;
    using Sink = std::function<void(std::string_view path)>;
    virtual void forEach(const Sink& sink) const = 0;
};

// A list in memory.
class OldPathsInList : public OldPaths {
public:
    explicit OldPathsInList(const PathList& list) : list_(list) {}
    void forEach(const Sink& sink) const override;

private:
    const PathList& list_;
};

// A data file read a block at a time, so that a rebuild holds none of it in memory; each pass
// reads the file that was opened, even once another has taken its name. A file that is missing
// or a directory has no paths.
class OldPathsInFile : public OldPaths {
public:
    // Gives the reason when the file cannot be opened.
    std::optional<QString> open(const QString& fileName);
    // Reads the file through once without parsing it, for its stamp; each pass then checks
    // that it reads the same bytes. Without it the first pass gives the stamp.
    void prove();
    void forEach(const Sink& sink) const override;
    // After prove() or the first pass: the stamp of the bytes read (empty for no file, or one
    // that could not be read whole).
    const DataFileStamp& stamp() const { return stamp_; }
    // Why a pass could not read the file whole, or found other bytes than the first (it was
    // rewritten in place meanwhile); else nothing.
    const std::optional<QString>& failure() const { return failure_; }

private:
    // A pass that keeps the stamp of the first and compares the later ones' with it.
    void passChecked(const Sink* sink) const;
    // Without a sink only the checksum is worked out.
    std::optional<QString> pass(const Sink* sink, std::uint64_t& checksum) const;
    std::optional<QString> sumOnAllThreads(std::uint64_t& checksum) const;

    std::optional<ReadOnlyFile> file_;
    mutable bool passed_ = false;
    mutable DataFileStamp stamp_;
    mutable std::optional<QString> failure_;
};

}  // namespace zelkor
