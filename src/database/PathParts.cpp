#include "database/PathParts.h"

#include <cstring>

namespace zelkor {

std::string_view LastPathPart(std::string_view path) {
    // memrchr, not rfind, which goes back a byte at a time: a path may be megabytes long.
    const void* slash = path.empty() ? nullptr : memrchr(path.data(), '\\', path.size());
    return slash ? path.substr(std::size_t(static_cast<const char*>(slash) - path.data()) + 1)
                 : path;
}

namespace {

QString trimSpaces(QStringView text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin] == u' ') ++begin;
    while (end > begin && text[end - 1] == u' ') --end;
    return text.sliced(begin, end - begin).toString();
}

}  // namespace

void SplitTerms(const QString& s, QStringList& list) {
    QStringView rest(s);
    for (qsizetype bar = rest.indexOf(u'|'); bar >= 0; bar = rest.indexOf(u'|')) {
        list.append(trimSpaces(rest.first(bar)));
        rest = rest.sliced(bar + 1);
    }
    list.append(trimSpaces(rest));
}

}  // namespace zelkor
