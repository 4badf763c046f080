#pragma once

#include <QByteArray>

namespace zelkor {

// Opening a chosen directory: in the file manager, or a terminal started in it. Paths are in
// drive-letter form, as the directory list holds them.
class DirectoryOpener {
public:
    virtual ~DirectoryOpener() = default;
    virtual void OpenDirectory(const QByteArray& path) = 0;
    virtual void OpenDosPrompt(const QByteArray& path) = 0;
};

}  // namespace zelkor
