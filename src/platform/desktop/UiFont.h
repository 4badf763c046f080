#pragma once

#include <QFont>
#include <QString>

namespace zelkor {

// The one font of every window and control. The layouts were drawn in twips for an 8-point sans
// font: DejaVu Sans where it is installed, else the system's sans face.
QFont uiFont();

// The UI font, or its condensed face where `caption` (with its & mnemonic) would not fit in
// `widthPixels` in the regular one.
QFont uiFontFitting(const QString& caption, int widthPixels);

}  // namespace zelkor
