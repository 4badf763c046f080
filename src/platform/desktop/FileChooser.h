#pragma once

#include <QString>
#include <optional>

class QWidget;

namespace zelkor {

// The file-open dialog. Production shows Qt's dialog; tests answer it.
class FileChooser {
public:
    virtual ~FileChooser() = default;
    // An existing program chosen by the user, starting from fileName; nothing when cancelled.
    virtual std::optional<QString> chooseProgram(QWidget* parent, const QString& title,
                                                 const QString& fileName) = 0;
};

// Qt's own file dialog, the same on every desktop. Programs on Linux have no extension, so
// its first filter, "Executable Files", shows the folders and the files the user may run;
// the second shows all files.
class QtFileChooser : public FileChooser {
public:
    std::optional<QString> chooseProgram(QWidget* parent, const QString& title,
                                         const QString& fileName) override;
};

}  // namespace zelkor
