#pragma once

#include <QByteArrayView>
#include <QString>
#include <string>

namespace zelkor {

// Names are bytes, and a term typed in a shell may be bytes that are no UTF-8 (a Latin-1
// "caf\xe9"). These carry such bytes through a QString without loss: well-formed UTF-8 becomes
// its characters, and every other byte b the lone surrogate U+DC00 + b, which no well-formed
// text holds; bytesOfText gives the bytes back.
QString textOfBytes(QByteArrayView bytes);
std::string bytesOfText(const QString& text);

}  // namespace zelkor
