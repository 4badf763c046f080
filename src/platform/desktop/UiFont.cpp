#include "platform/desktop/UiFont.h"

#include <QFontDatabase>
#include <QStringList>

namespace zelkor {

QFont fontOrSmallUiFont(const QString& family, double pointSize) {
    if (!QFontDatabase::families().contains(family, Qt::CaseInsensitive)) {
        return QFontDatabase::systemFont(QFontDatabase::SmallestReadableFont);
    }
    QFont font(family);
    font.setPointSizeF(pointSize);
    return font;
}

}  // namespace zelkor
