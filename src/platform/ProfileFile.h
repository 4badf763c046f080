#pragma once

#include <QByteArrayList>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

namespace zelkor {

// A private profile (INI) file: "[section]" lines followed by "key=value" lines, read as UTF-8.
// Sections and keys match ignoring case. A change rewrites one line in place and keeps every
// other line, its bytes and its order. A file that cannot be read reads as a missing one.
class ProfileFile {
public:
    // A file name without a folder names a file in the program's folder.
    explicit ProfileFile(const QString& fileName);

    const QString& path() const { return path_; }
    // The value of the first such key in the first such section; nothing when it is missing.
    std::optional<QString> value(const QString& section, const QString& key) const;
    // The value as the program's settings read it: the default for a missing section or key,
    // the empty text for a key present with an empty value, at most bufferSize - 1 characters.
    QString read(const QString& section, const QString& key, const QString& defaultValue,
                 int bufferSize = 128) const;
    // Every key of the section with its value, in file order.
    std::vector<std::pair<QString, QString>> entries(const QString& section) const;
    // Replaces the key's value in place, or adds the key (and the section) when missing.
    // Refuses a value holding a line end, which would break the file into other keys.
    bool setValue(const QString& section, const QString& key, const QString& value);
    // Replaces the file atomically; a failure leaves it as it was. Refused when the file exists
    // but could not be read, so that a write never drops what it could not see. On failure
    // errorString() says why ("cannot write ...: No space left on device").
    bool save();
    const QString& errorString() const { return error_; }

private:
    struct Line {
        QByteArray text;  // without its line end
        QByteArray end;   // "\n", "\r\n" or empty for a last line without one
    };
    // The index of the section's header line, or -1.
    int findSection(const QString& section) const;
    // The index of the key's line within the section starting after `header`, or -1.
    int findKey(int header, const QString& key) const;
    // The index after the section's last non-blank line.
    int sectionEnd(int header) const;
    void insertLine(int index, const QByteArray& text);

    QString path_;
    std::vector<Line> lines_;
    QByteArray newLine_ = "\r\n";
    std::optional<QString> readFailure_;  // why an existing file could not be read
    QString error_;
};

// Reads one value as ProfileFile::read does; a missing file gives the default.
QString readProfileString(const QString& section, const QString& key, const QString& defaultValue,
                          const QString& fileName, int bufferSize = 128);

// Writes one key; false when the file could not be written, with the reason in `error` when
// given.
bool writeProfileString(const QString& section, const QString& key, const QString& value,
                        const QString& fileName, QString* error = nullptr);

}  // namespace zelkor
