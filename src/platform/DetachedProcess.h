#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace zelkor {

// Starts `program` (an absolute path) with `arguments` in `workingDirectory` (the current one
// when empty), all taken as bytes, so that names in any encoding reach it unchanged. The
// program runs on its own: it is not this process's child and outlives it. Gives the reason
// when it could not be started.
std::optional<QString> startDetached(const QByteArray& program, const QList<QByteArray>& arguments,
                                     const QByteArray& workingDirectory);

}  // namespace zelkor
