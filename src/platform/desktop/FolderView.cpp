/*
 * Asks the file manager over D-Bus and falls back to the desktop's URL handler, at once without a
 * session bus or later on an error reply. Failure is reported from the fallback alone, so
 * reportFailure can run before showFolder returns as well as after.
 */
#include "platform/desktop/FolderView.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QUrl>

#include "platform/ExplorerStandIn.h"

namespace zelkor {

namespace {

const QString kFileManagerService = QStringLiteral("org.freedesktop.FileManager1");
const QString kFileManagerPath = QStringLiteral("/org/freedesktop/FileManager1");

void openWithDesktop(const QString& uri, const std::function<void(const QString&)>& reportFailure) {
    // The URI is read as already encoded, so its percent escapes are not encoded a second time.
    if (!QDesktopServices::openUrl(QUrl::fromEncoded(uri.toLatin1())))
        reportFailure(
            QStringLiteral("no file manager answered, and the desktop has no program "
                           "that opens folders"));
}

}  // namespace

void showFolder(const QByteArray& nativePath, std::function<void(const QString&)> reportFailure) {
    const QString uri = folderUri(nativePath);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        openWithDesktop(uri, reportFailure);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        kFileManagerService, kFileManagerPath, kFileManagerService, QStringLiteral("ShowFolders"));
    call << QStringList{uri} << QString();  // no startup id
    // Has no parent and outlives this call; it deletes itself once the reply, or an error such as
    // a timeout, arrives through the event loop.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call));
    QObject::connect(
        watcher, &QDBusPendingCallWatcher::finished, watcher,
        [uri, reportFailure = std::move(reportFailure)](QDBusPendingCallWatcher* done) {
            if (done->isError())
                openWithDesktop(uri, reportFailure);
            done->deleteLater();
        });
}

}  // namespace zelkor
