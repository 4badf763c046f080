/*
 * Builds the text of the command lines that open a directory. openDirectoryCommandLine picks
 * between the other two by the settings, and both end with the path in double quotes, so that
 * blanks in it do not split it.
 */
#include "launch/CommandLines.h"

namespace zelkor {

namespace {

QByteArray quoted(QByteArrayView path) {
    QByteArray out;
    out.reserve(path.size() + 2);
    out += '"';
    out += path;
    out += '"';
    return out;
}

}  // namespace

QByteArray explorerCommandLine(QByteArrayView programFolder, bool exploreView, bool asRoot,
                               QByteArrayView path) {
    QByteArray line = programFolder.toByteArray();
    line += "/explorer /n,";
    if (exploreView)
        line += "/e,";
    // An empty path gets the root switch too: with the folder /opt/z and both flags off the line
    // is /opt/z/explorer /n,/root,"".
    if (asRoot || path.isEmpty())
        line += "/root,";
    line += quoted(path);
    return line;
}

QByteArray customFileManagerCommandLine(QByteArrayView command, QByteArrayView path) {
    QByteArray line = command.toByteArray();
    line += ' ';
    line += quoted(path);
    return line;
}

QByteArray openDirectoryCommandLine(const LiveSettings& settings, QByteArrayView programFolder,
                                    QByteArrayView path) {
    if (!settings.isOn(Option::UseExplorer))
        return customFileManagerCommandLine(settings.customFileManagerPath().toUtf8(), path);
    return explorerCommandLine(programFolder, settings.isOn(Option::FileManager),
                               settings.isOn(Option::OpenAsRoot), path);
}

}  // namespace zelkor
