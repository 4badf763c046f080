#pragma once

#include <QString>

namespace zelkor {

// The absolute path of an executable: a name is looked up on PATH, a path with a "/" is taken
// as it is. Empty when there is no such executable file.
QString findProgram(const QString& nameOrPath);

}  // namespace zelkor
