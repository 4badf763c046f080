/*
 * Splits a line in one pass from left to right: two readers, one for the program name and one for
 * later words, each add to a word and return the index where they stopped, at an unquoted blank or
 * the end. The quotes that group are dropped. A quote left open groups up to the end of the line.
 */
#include "platform/CommandLine.h"

namespace zelkor {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// The program name: quotes group, everything else is literal.
qsizetype readProgram(QByteArrayView line, qsizetype i, QByteArray& word) {
    bool quoted = false;
    for (; i < line.size(); ++i) {
        char c = line[i];
        if (c == '"')
            quoted = !quoted;
        else if (isBlank(c) && !quoted)
            break;
        else
            word += c;
    }
    return i;
}

// Any later word, with the backslash rules in front of quotes.
qsizetype readArgument(QByteArrayView line, qsizetype i, QByteArray& word) {
    bool quoted = false;
    while (i < line.size()) {
        char c = line[i];
        if (isBlank(c) && !quoted)
            break;
        if (c == '\\') {
            qsizetype run = 0;
            while (i < line.size() && line[i] == '\\') {
                ++run;
                ++i;
            }
            // Three backslashes and a quote give one backslash and a literal quote; with two, the
            // quote is left for the next turn, where it groups.
            if (i < line.size() && line[i] == '"') {
                word.append(run / 2, '\\');
                if (run % 2 == 1) {
                    word += '"';
                    ++i;
                }
            } else {
                word.append(run, '\\');
            }
            continue;
        }
        if (c == '"') {
            // A doubled quote inside a quoted stretch is a literal quote.
            if (quoted && i + 1 < line.size() && line[i + 1] == '"') {
                // So "a""b" reads as a"b, and the stretch stays quoted.
                word += '"';
                i += 2;
                continue;
            }
            quoted = !quoted;
            ++i;
            continue;
        }
        word += c;
        ++i;
    }
    return i;
}

}  // namespace

QList<QByteArray> splitCommandLine(QByteArrayView line) {
    QList<QByteArray> words;
    qsizetype i = 0;
    while (i < line.size() && isBlank(line[i])) ++i;
    if (i == line.size())
        return words;
    QByteArray program;
    i = readProgram(line, i, program);
    words << program;
    while (true) {
        while (i < line.size() && isBlank(line[i])) ++i;
        if (i == line.size())
            break;
        QByteArray word;
        i = readArgument(line, i, word);
        // Added even when empty, so "" counts as a word.
        words << word;
    }
    return words;
}

bool isDrivePath(QByteArrayView word) {
    // The size test comes first, so that the indexing stays in range; "c:" alone is no drive path.
    if (word.size() < 3 || word[1] != ':' || word[2] != '\\')
        return false;
    char letter = word[0];
    return (letter >= 'a' && letter <= 'z') || (letter >= 'A' && letter <= 'Z');
}

}  // namespace zelkor
