/*
 * Works out the per-user folders from the XDG variables and makes paths inside them. The four
 * folder functions share xdgFolder(), which creates the folder on each call, so a path from them
 * can be used without a separate step to make it.
 */
#include "platform/ProgramFolder.h"

#include <QDir>
#include <QFileInfo>

#include "platform/ProgramPlaces.h"

namespace zelkor {

namespace {

QString xdgFolder(const char* variable, const QString& fallbackUnderHome) {
    QString base = qEnvironmentVariable(variable);
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + u'/' + fallbackUnderHome;
    QString folder = base + QStringLiteral("/zelkor");
    QDir().mkpath(folder);
    return folder;
}

}  // namespace

QString programFolder() {
    return xdgFolder("XDG_CONFIG_HOME", QStringLiteral(".config"));
}

QString dataFolder() {
    return xdgFolder("XDG_DATA_HOME", QStringLiteral(".local/share"));
}

QString cacheFolder() {
    return xdgFolder("XDG_CACHE_HOME", QStringLiteral(".cache"));
}

QString stateFolder() {
    return xdgFolder("XDG_STATE_HOME", QStringLiteral(".local/state"));
}

// "/a/map.dat" with ".ranks" gives "map.dat", "-", 16 hexadecimal digits and ".ranks". The path is
// made absolute and cleaned first, so different spellings such as "/a/./map.dat" reach the same
// cache.
QString cacheFileOf(const QString& dataFile, QStringView suffix) {
    const QFileInfo file(dataFile);
    const std::string tag =
        cacheNameTag(QFile::encodeName(QDir::cleanPath(file.absoluteFilePath())).toStdString());
    return cacheFolder() + u'/' + file.fileName() + QString::fromLatin1(tag) + suffix.toString();
}

QString inProgramFolder(const QString& fileName) {
    if (fileName.contains(QLatin1Char('/')))
        return fileName;
    return programFolder() + QLatin1Char('/') + fileName;
}

QString appVersion() {
    return QStringLiteral(ZELKOR_VERSION);
}

}  // namespace zelkor
