/*
 * Turns the typed skip list into three tests that a directory walk can apply: sorted folded names,
 * folded glob patterns, and device and inode pairs for paths. parseSkipEntries() sorts the entries
 * by kind, and the constructor resolves the paths once through the drive service, so later changes
 * on disk do not alter the list. skips() tries the directories before it turns to skipsName(),
 * which looks up the names before it runs the patterns through globMatches().
 */
#include "database/SkipList.h"

#include <algorithm>

#include "database/CaseFold.h"
#include "platform/DirectoryReader.h"
#include "platform/DriveService.h"

namespace zelkor {

namespace {

bool isPath(const QString& entry) {
    return entry.contains(u'/') || entry.contains(u'\\');
}

bool isPattern(const QString& entry) {
    return entry.contains(u'*') || entry.contains(u'?') || entry.contains(u'[');
}

bool isDriveLetterPath(const QString& path) {
    // isLetter() accepts letters of other scripts too, so the test below 128 limits drive letters
    // to A-Z and a-z.
    return path.size() >= 2 && path[0].unicode() < 128 && path[0].isLetter() && path[1] == u':';
}

// The length of the UTF-8 character that begins `text` (non-empty); a stray byte is one.
std::size_t charLength(std::string_view text) {
    std::size_t length;
    foldedCharAt(text, length);
    return length;
}

// "[a-z]" or "[!a-z]" at the start of `pattern` against one character; `used` receives the
// length of the set. Without its closing ']' the '[' is a plain character.
bool inSet(std::string_view pattern, std::string_view character, std::size_t& used, bool& valid) {
    std::size_t at = 1;
    const bool negated = at < pattern.size() && (pattern[at] == '!' || pattern[at] == '^');
    if (negated)
        ++at;
    bool found = false;
    bool first = true;
    // A ']' in first place is a member, not the end, so "[]a]" holds ']' and 'a'.
    while (at < pattern.size() && (pattern[at] != ']' || first)) {
        first = false;
        const std::size_t low = charLength(pattern.substr(at));
        std::string_view from = pattern.substr(at, low);
        at += low;
        std::string_view to = from;
        // A '-' right before the ']' is a plain member: "[a-]" holds 'a' and '-', while "[a-c]" is
        // a range.
        if (at + 1 < pattern.size() && pattern[at] == '-' && pattern[at + 1] != ']') {
            const std::size_t high = charLength(pattern.substr(at + 1));
            to = pattern.substr(at + 1, high);
            at += 1 + high;
        }
        // Comparing UTF-8 bytes orders characters as their code points do, so ranges work beyond
        // ASCII too.
        if (from <= character && character <= to)
            found = true;
    }
    valid = at < pattern.size();
    // Counts the ']' too: 5 for "[a-c]x". It has a meaning just when valid is true.
    used = at + 1;
    return found != negated;
}

}  // namespace

SkipEntries parseSkipEntries(const QString& text) {
    SkipEntries entries;
    for (const QString& part : text.split(u';')) {
        QString entry = part.trimmed();
        if (entry.isEmpty())
            continue;
        if (isPath(entry)) {
            // A root keeps its separator: "c:\" and "/".
            while (entry.size() > 1 && (entry.endsWith(u'/') || entry.endsWith(u'\\')) &&
                   !(isDriveLetterPath(entry) && entry.size() == 3))
                entry.chop(1);
            entries.paths.push_back(entry);
        } else {
            (isPattern(entry) ? entries.patterns : entries.names)
                .push_back(caseFolded(entry.toUtf8().toStdString()));
        }
    }
    return entries;
}

bool globMatches(std::string_view pattern, std::string_view name) {
    // The usual two cursors: on a mismatch, the last '*' takes one more character.
    std::size_t p = 0, n = 0;
    std::size_t starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        // For "a*c" and "abcc" the star first takes nothing, then 'b', then the first 'c' as well,
        // since the pattern ended before the name did; the last 'c' then matches.
        if (p < pattern.size() && pattern[p] == '*') {
            starP = ++p;
            starN = n;
            continue;
        }
        const std::size_t length = charLength(name.substr(n));
        if (p < pattern.size()) {
            if (pattern[p] == '?') {
                ++p;
                n += length;
                continue;
            }
            if (pattern[p] == '[') {
                std::size_t used;
                bool valid;
                const bool in = inSet(pattern.substr(p), name.substr(n, length), used, valid);
                if (valid && in) {
                    p += used;
                    n += length;
                    continue;
                }
                if (!valid && name[n] == '[') {
                    ++p, ++n;
                    continue;
                }
            } else if (pattern[p] == name[n]) {
                ++p, ++n;
                continue;
            }
        }
        // Without a star to widen, a mismatch is final. With one, retrying the last star is
        // enough, because an earlier star taking more could gain nothing.
        if (starP == std::string_view::npos)
            return false;
        p = starP;
        n = starN + charLength(name.substr(starN));
        starN = n;
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    // The name is used up, so the pattern matches if nothing but stars, which may match nothing,
    // was left.
    return p == pattern.size();
}

SkipList::SkipList(const QString& text, DriveService& drives) {
    SkipEntries entries = parseSkipEntries(text);
    names_ = std::move(entries.names);
    // skipsName() searches names_ by halves, so they must be in order, and this byte order has to
    // agree with compareFolded().
    std::sort(names_.begin(), names_.end());
    patterns_ = std::move(entries.patterns);
    for (const QString& path : entries.paths) {
        QByteArray native;
        if (isDriveLetterPath(path)) {
            QString drivePath = path;
            drivePath.replace(u'/', u'\\');
            // A bare "c:" is taken as the root of the drive.
            if (drivePath.size() == 2)
                drivePath += u'\\';
            const std::optional<QByteArray> mapped = drives.toNative(drivePath.toUtf8());
            if (!mapped)
                continue;
            native = *mapped;
        } else if (path.startsWith(u'/')) {
            native = path.toUtf8();
        } else {
            continue;  // a relative path names no place of its own
        }
        const auto directory = DirectoryReader::identify(native.constData());
        if (directory.second != 0)
            directories_.push_back(directory);
    }
}

std::string SkipList::fingerprint() const {
    // The end marks keep neighbours apart: the names "ab" and "c" must not give the bytes of "a"
    // and "bc". names_ is already sorted and the directories are sorted in a copy, so the order in
    // which these were typed leaves no trace.
    std::string out;
    for (const std::string& name : names_) out.append(name).push_back('\0');
    out.push_back('\1');
    for (const std::string& pattern : patterns_) out.append(pattern).push_back('\0');
    out.push_back('\1');
    auto directories = directories_;
    std::sort(directories.begin(), directories.end());
    for (const auto& [device, inode] : directories)
        out.append(std::to_string(device)).append(":").append(std::to_string(inode)).push_back(' ');
    return out;
}

bool SkipList::skipsName(std::string_view name) const {
    if (std::binary_search(
            names_.begin(), names_.end(), name,
            [](std::string_view a, std::string_view b) { return compareFolded(a, b) < 0; }))
        return true;
    if (patterns_.empty())
        return false;
    // One buffer per thread is reused, which spares repeated allocations and lets several threads
    // call this const method at once.
    thread_local std::string folded;
    folded.clear();
    appendCaseFolded(name, folded);
    for (const std::string& pattern : patterns_)
        if (globMatches(pattern, folded))
            return true;
    return false;
}

bool SkipList::skips(std::string_view name, std::uint64_t device, std::uint64_t inode) const {
    for (const auto& [d, i] : directories_)
        if (d == device && i == inode)
            return true;
    return skipsName(name);
}

}  // namespace zelkor
