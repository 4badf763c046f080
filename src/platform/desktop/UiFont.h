#pragma once

#include <QFont>
#include <QString>

namespace zelkor {

// The font of that family and size where it is installed, else the platform's small UI font.
QFont fontOrSmallUiFont(const QString& family, double pointSize);

}  // namespace zelkor
