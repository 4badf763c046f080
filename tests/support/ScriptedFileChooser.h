#pragma once

#include <QStringList>

#include "platform/desktop/FileChooser.h"

namespace zelkor::test {

// Answers the file-open dialog from a script, an empty answer or none left being Cancel, and
// records each opening.
class ScriptedFileChooser : public FileChooser {
public:
    std::optional<QString> chooseProgram(QWidget*, const QString& title,
                                         const QString& fileName) override {
        titles << title;
        startedFrom << fileName;
        const QString answer = answers.isEmpty() ? QString() : answers.takeFirst();
        if (answer.isEmpty())
            return std::nullopt;
        return answer;
    }

    QStringList answers;
    QStringList titles;
    QStringList startedFrom;
};

}  // namespace zelkor::test
