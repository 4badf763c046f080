/*
 * Loads an INI file into a list of lines, each kept as its bytes plus its own line end, and
 * answers lookups by scanning that list. Which line is a header or an entry is decided by the
 * shared parsing functions of ProfileLines, wrapped here for Qt's byte views. A change edits or
 * inserts lines in memory only; save() joins the lines again and replaces the file. Lookups first
 * find the section's header, then search from there to the next header, so a second section of the
 * same name is never reached.
 */
#include "platform/ProfileFile.h"

#include <QFile>
#include <algorithm>

#include "platform/AtomicFileWriter.h"
#include "platform/FileNames.h"
#include "platform/ProfileLines.h"
#include "platform/ProgramFolder.h"
#include "platform/ReadOnlyFile.h"

namespace zelkor {

namespace {

// Views into a line, so that looking for a key builds no string for every line passed.
std::string_view viewOf(QByteArrayView text) {
    return std::string_view(text.data(), std::size_t(text.size()));
}

// The views point into the bytes of a stored line, so they must not be kept across a change to
// that line.
QByteArrayView viewOf(std::string_view text) {
    return QByteArrayView(text.data(), qsizetype(text.size()));
}

QByteArrayView trimmed(QByteArrayView text) {
    return viewOf(trimmedProfileText(viewOf(text)));
}

std::optional<QByteArrayView> sectionName(QByteArrayView line) {
    if (const auto name = profileSectionName(viewOf(line)))
        return viewOf(*name);
    return std::nullopt;
}

struct KeyValue {
    QByteArrayView key;
    QByteArrayView value;
};

std::optional<KeyValue> keyValue(QByteArrayView line) {
    if (const auto entry = profileEntry(viewOf(line)))
        return KeyValue{viewOf(entry->key), viewOf(entry->value)};
    return std::nullopt;
}

// Compares the UTF-8 bytes with the UTF-16 name directly, so scanning the lines makes no string
// for each one.
bool sameName(QByteArrayView stored, const QString& name) {
    return QAnyStringView::compare(QUtf8StringView(stored.data(), stored.size()), name,
                                   Qt::CaseInsensitive) == 0;
}

}  // namespace

// A missing file leaves no lines and no `readFailure_`, so save() may create it. A file that
// exists but fails to open or read sets `readFailure_`, which lets lookups find nothing and makes
// save() refuse.
ProfileFile::ProfileFile(const QString& fileName) : path_(inProgramFolder(fileName)) {
    if (!QFile::exists(path_))
        return;
    ReadOnlyFile file;
    QByteArray bytes;
    std::size_t got = 0;
    readFailure_ = reasonText(file.open(nativeName(path_)));
    if (!readFailure_) {
        bytes.resize(qsizetype(file.size()));
        readFailure_ = reasonText(file.readAt(0, bytes.data(), std::size_t(bytes.size()), got));
    }
    if (readFailure_)
        return;
    // The file may have become shorter since its size was taken; only the bytes that were read
    // count.
    bytes.truncate(qsizetype(got));
    // CR, LF and CR LF all end a line: a CR inside a value could never be written back.
    qsizetype start = 0;
    bool newLineSeen = false;
    while (start < bytes.size()) {
        qsizetype end = start;
        while (end < bytes.size() && bytes[end] != '\n' && bytes[end] != '\r') ++end;
        if (end == bytes.size()) {
            // The last line has no end of its own. Its empty `end` makes save() give back the same
            // bytes, and insertLine() supplies an end if something is added after it.
            lines_.push_back({bytes.mid(start), {}});
            break;
        }
        // A CR LF pair counts as one end: "a\r\nb" gives "a" with a two-byte end and then "b".
        // Taken as two ends, it would put an empty line between them.
        const bool crlf = bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n';
        Line line{bytes.mid(start, end - start), crlf ? "\r\n" : bytes.mid(end, 1)};
        // Added lines take the file's first line end, so a file with LF ends gets LF. A file with
        // no line end keeps the CR LF default.
        if (!newLineSeen)
            newLine_ = line.end;
        newLineSeen = true;
        start = end + line.end.size();
        lines_.push_back(std::move(line));
    }
}

int ProfileFile::findSection(const QString& section) const {
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        auto name = sectionName(lines_[i].text);
        if (name && sameName(*name, section))
            return int(i);
    }
    return -1;
}

// The search stops at the next header, so a key of the same name in a later section is not taken
// for this one.
int ProfileFile::findKey(int header, const QString& key) const {
    for (std::size_t i = header + 1; i < lines_.size(); ++i) {
        if (sectionName(lines_[i].text))
            break;
        auto entry = keyValue(lines_[i].text);
        if (entry && sameName(entry->key, key))
            return int(i);
    }
    return -1;
}

// Blank lines that part this section from the next stay below an added key. With the header at 0,
// a key at 1, a blank at 2 and the next header at 3, the result is 2, and the new key goes in
// before the blank. Comments count as non-blank, and an empty section gives the line after its
// header.
int ProfileFile::sectionEnd(int header) const {
    int end = header + 1;
    for (std::size_t i = header + 1; i < lines_.size(); ++i) {
        if (sectionName(lines_[i].text))
            break;
        if (!trimmed(lines_[i].text).isEmpty())
            end = int(i) + 1;
    }
    return end;
}

std::optional<QString> ProfileFile::value(const QString& section, const QString& key) const {
    int header = findSection(section);
    if (header < 0)
        return std::nullopt;
    int line = findKey(header, key);
    if (line < 0)
        return std::nullopt;
    // findKey() returns only lines that keyValue() accepts, so the optional holds a value here.
    return QString::fromUtf8(keyValue(lines_[line].text)->value);
}

std::vector<std::pair<QString, QString>> ProfileFile::entries(const QString& section) const {
    std::vector<std::pair<QString, QString>> out;
    int header = findSection(section);
    if (header < 0)
        return out;
    for (std::size_t i = header + 1; i < lines_.size(); ++i) {
        if (sectionName(lines_[i].text))
            break;
        if (auto entry = keyValue(lines_[i].text))
            out.emplace_back(QString::fromUtf8(entry->key), QString::fromUtf8(entry->value));
    }
    return out;
}

// Lines from `index` on move down by one, so an index into them found earlier no longer fits.
void ProfileFile::insertLine(int index, const QByteArray& text) {
    // The line before the new one needs a line end of its own.
    if (index > 0 && lines_[index - 1].end.isEmpty())
        lines_[index - 1].end = newLine_;
    lines_.insert(lines_.begin() + index, Line{text, newLine_});
}

bool ProfileFile::setValue(const QString& section, const QString& key, const QString& value) {
    // Checked before anything is touched, so a refused value leaves the lines as they were,
    // without even a new section.
    if (value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r')))
        return false;
    int header = findSection(section);
    if (header < 0) {
        insertLine(int(lines_.size()), '[' + section.toUtf8() + ']');
        // The new header is the last line, so findKey() finds nothing after it and the key is
        // added right below.
        header = int(lines_.size()) - 1;
    }
    int line = findKey(header, key);
    if (line >= 0) {
        // Keep the key as it is spelt in the file, and any indentation before it.
        QByteArray& text = lines_[line].text;
        // The first "=" is the one profileEntry() splits at. Setting "  Size = 10" to 12 keeps the
        // 8 characters up to and including "=", giving "  Size =12"; the blank after "=" goes with
        // the old value.
        text = text.left(text.indexOf('=') + 1) + value.toUtf8();
    } else {
        insertLine(sectionEnd(header), key.toUtf8() + '=' + value.toUtf8());
    }
    return true;
}

bool ProfileFile::save() {
    std::optional<QString> failure;
    if (readFailure_) {
        failure = QStringLiteral("%1 could not be read (%2), so it is not overwritten")
                      .arg(path_, *readFailure_);
    } else {
        AtomicFileWriter file(path_);
        std::optional<QString> reason = file.open();
        if (!reason) {
            QByteArray bytes;
            for (const Line& line : lines_) bytes += line.text + line.end;
            file.write(bytes.constData(), std::size_t(bytes.size()));
            reason = file.commit();
        }
        if (reason)
            failure = QStringLiteral("cannot write %1: %2").arg(path_, *reason);
    }
    // Success also clears the message of an earlier failed save.
    error_ = failure.value_or(QString());
    return !failure;
}

QString ProfileFile::read(const QString& section, const QString& key, const QString& defaultValue,
                          int bufferSize) const {
    QString text = value(section, key).value_or(defaultValue);
    // One place is set aside, as for a terminating null: a size of 128 leaves 127 UTF-16 units,
    // and a size of 1, 0 or less leaves none, giving an empty text.
    qsizetype room = std::max(bufferSize - 1, 0);
    if (text.size() > room) {
        // Never split a character made of two UTF-16 units.
        if (room > 0 && text[room - 1].isHighSurrogate())
            --room;
        text.truncate(room);
    }
    return text;
}

QString readProfileString(const QString& section, const QString& key, const QString& defaultValue,
                          const QString& fileName, int bufferSize) {
    return ProfileFile(fileName).read(section, key, defaultValue, bufferSize);
}

// Each call reads the file, changes one line and replaces the whole file. `error` is set only on
// failure, so the caller must go by the result and not by the text.
bool writeProfileString(const QString& section, const QString& key, const QString& value,
                        const QString& fileName, QString* error) {
    ProfileFile file(fileName);
    if (!file.setValue(section, key, value)) {
        if (error)
            *error = QStringLiteral("the value of %1 holds a line end").arg(key);
        return false;
    }
    if (file.save())
        return true;
    if (error)
        *error = file.errorString();
    return false;
}

}  // namespace zelkor
