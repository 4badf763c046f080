#include "platform/ExplorerStandIn.h"

namespace zelkor {

namespace {

QByteArray explorerProgram(QByteArrayView programFolder) {
    return programFolder.toByteArray() + "/explorer";
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// Consumes a switch at the front of rest, ignoring letter case as Explorer does.
bool takeSwitch(QByteArrayView& rest, QByteArrayView name) {
    if (rest.size() < name.size() || rest.first(name.size()).compare(name, Qt::CaseInsensitive))
        return false;
    rest = rest.sliced(name.size());
    return true;
}

}  // namespace

bool isExplorerCall(QByteArrayView line, QByteArrayView programFolder) {
    const QByteArray program = explorerProgram(programFolder);
    return line.startsWith(program) &&
           (line.size() == program.size() || isBlank(line[program.size()]));
}

std::optional<ExplorerCall> parseExplorerCall(QByteArrayView line, QByteArrayView programFolder) {
    QByteArrayView rest = line.sliced(explorerProgram(programFolder).size()).trimmed();
    ExplorerCall call;
    bool newWindow = false;
    while (true) {
        if (takeSwitch(rest, "/n,"))
            newWindow = true;
        else if (takeSwitch(rest, "/e,"))
            call.explore = true;
        else if (takeSwitch(rest, "/root,"))
            call.root = true;
        else
            break;
    }
    // Every window the file manager shows is a new one; the switch is there all the same.
    if (!newWindow || rest.size() < 2 || !rest.startsWith('"') || !rest.endsWith('"'))
        return std::nullopt;
    call.path = rest.sliced(1, rest.size() - 2).toByteArray();
    return call;
}

QString folderUri(QByteArrayView nativePath) {
    return QString::fromLatin1("file://" + nativePath.toByteArray().toPercentEncoding("/"));
}

}  // namespace zelkor
