#pragma once

#include <QString>
#include <memory>

#include "platform/InstanceChannel.h"

class QLocalServer;

namespace zelkor {

// The channel as a local socket beside the instance lock, in a folder of the user's own, open
// to the user only. Requests and answers are single lines; anything else is ignored.
class LocalSocketChannel : public InstanceChannel {
public:
    explicit LocalSocketChannel(const QString& socketPath);
    ~LocalSocketChannel() override;

    void listen(std::function<bool()> bringBackBar) override;
    bool askToBringBackBar() override;

    // "zelkor.socket" beside the lock file.
    static QString besideLock(const QString& lockFile);

private:
    QString path_;
    std::unique_ptr<QLocalServer> server_;
    std::function<bool()> bringBackBar_;
};

}  // namespace zelkor
