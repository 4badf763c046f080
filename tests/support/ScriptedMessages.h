#pragma once

#include <QString>
#include <QStringList>
#include <deque>
#include <vector>

#include "platform/Messages.h"

namespace zelkor::test {

// Answers message boxes from a script and records every one shown. A box with no scripted
// answer left is answered with its first button (OK or Yes).
class ScriptedMessages : public MessageService {
public:
    struct Shown {
        QString text;
        MessageButtons buttons;
        QString title;
    };

    MessageAnswer show(const QString& text, MessageButtons buttons, const QString& title) override {
        shown.push_back({text, buttons, title});
        if (!answers.empty()) {
            MessageAnswer answer = answers.front();
            answers.pop_front();
            return answer;
        }
        return buttons == MessageButtons::YesNoQuestion ? MessageAnswer::Yes : MessageAnswer::Ok;
    }

    QStringList texts() const {
        QStringList out;
        for (const Shown& s : shown) out << s.text;
        return out;
    }

    std::deque<MessageAnswer> answers;
    std::vector<Shown> shown;
};

}  // namespace zelkor::test
