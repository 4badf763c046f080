#pragma once

#include <QString>

namespace zelkor {

// One line on standard error, for what goes wrong while no one is looking (no message box).
void writeStandardErrorLine(const QString& line);

}  // namespace zelkor
