#include "database/PathParts.h"

namespace zelkor {

std::string_view LastPathPart(std::string_view path) {
    const std::size_t slash = path.rfind('\\');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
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
