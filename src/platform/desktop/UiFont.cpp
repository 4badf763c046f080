/*
 * Builds the 8-point sans font and narrows it for a caption wider than its room; the narrowed font
 * is not measured again.
 */
#include "platform/desktop/UiFont.h"

#include <QFontMetrics>

namespace zelkor {

namespace {

constexpr int kPointSize = 8;

// TextShowMnemonic measures the caption as it is drawn, with the & taking no width.
int captionWidth(const QFont& font, const QString& caption) {
    return QFontMetrics(font).size(Qt::TextShowMnemonic, caption).width();
}

}  // namespace

QFont uiFont() {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(kPointSize);
    return font;
}

QFont uiFontFitting(const QString& caption, int widthPixels) {
    QFont font = uiFont();
    if (captionWidth(font, caption) > widthPixels)
        font.setStretch(QFont::SemiCondensed);  // DejaVu Sans Condensed
    return font;
}

}  // namespace zelkor
