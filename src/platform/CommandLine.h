#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

namespace zelkor {

// Splits a command line into words by the Windows rules: blanks and tabs separate words,
// double quotes group them, and backslashes escape a quote only in front of one (2n
// backslashes and a quote give n backslashes and a grouping quote; 2n+1 give n and a literal
// quote). In the program name, the first word, backslashes are always literal. Blanks before
// the program name are skipped.
QList<QByteArray> splitCommandLine(QByteArrayView line);

// Whether a word is a path in drive-letter form: a letter, a colon and a backslash ("c:\dos").
bool isDrivePath(QByteArrayView word);

}  // namespace zelkor
