/*
 * Carries one request and one answer per connection over a local socket. The running instance
 * calls listen, whose handlers work from its event loop: they collect a line, run the stored
 * callback if it is the known request, answer and hang up. A later start calls askToBringBackBar,
 * which needs no event loop because it blocks on each step.
 */
#include "platform/LocalSocketChannel.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

namespace zelkor {

namespace {

const QByteArray kBringBackBar = "bring back the search bar\n";
const QByteArray kDone = "done\n";
const QByteArray kDeclined = "declined\n";
constexpr int kTimeoutMs = 3000;

}  // namespace

LocalSocketChannel::LocalSocketChannel(const QString& socketPath) : path_(socketPath) {}

// Defaulted here, where QLocalServer is a complete type, since the unique_ptr has to delete it.
LocalSocketChannel::~LocalSocketChannel() = default;

QString LocalSocketChannel::besideLock(const QString& lockFile) {
    return QFileInfo(lockFile).absoluteDir().filePath(QStringLiteral("zelkor.socket"));
}

void LocalSocketChannel::listen(std::function<bool()> bringBackBar) {
    bringBackBar_ = std::move(bringBackBar);
    server_ = std::make_unique<QLocalServer>();
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // Only the holder of the instance lock listens, so a socket left here is a dead one's.
    QLocalServer::removeServer(path_);
    if (!server_->listen(path_)) {
        // Without a server the instance runs on, and later starts simply fail to connect.
        server_.reset();
        return;
    }
    QObject::connect(server_.get(), &QLocalServer::newConnection, server_.get(), [this] {
        // Several clients may be waiting by the time the signal is handled, so the queue is
        // emptied.
        while (QLocalSocket* client = server_->nextPendingConnection()) {
            QObject::connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
            QObject::connect(client, &QLocalSocket::readyRead, client, [this, client] {
                // A request may arrive in pieces, so a short one waits for the next readyRead. The
                // request has 26 bytes; more than that without a line end cannot match, and the
                // client is dropped.
                if (!client->canReadLine()) {
                    if (client->bytesAvailable() > kBringBackBar.size())
                        client->disconnectFromServer();
                    return;
                }
                const QByteArray request = client->readLine(kBringBackBar.size() + 1);
                const bool done = request == kBringBackBar && bringBackBar_();
                client->write(done ? kDone : kDeclined);
                // Closing waits for the pending answer to be written; the disconnected signal then
                // deletes the socket.
                client->disconnectFromServer();
            });
        }
    });
}

bool LocalSocketChannel::askToBringBackBar() {
    QLocalSocket socket;
    socket.connectToServer(path_);
    if (!socket.waitForConnected(kTimeoutMs))
        return false;
    socket.write(kBringBackBar);
    if (!socket.waitForBytesWritten(kTimeoutMs))
        return false;
    while (!socket.canReadLine()) {
        // The timeout applies to each wait, not to the whole exchange.
        if (!socket.waitForReadyRead(kTimeoutMs))
            return false;
    }
    return socket.readLine(kDone.size() + 1) == kDone;
}

}  // namespace zelkor
