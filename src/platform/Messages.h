#pragma once

#include <QString>

namespace zelkor {

// The button sets of the message boxes, with the codes the program's callers use.
enum class MessageButtons { Ok = 0, YesNoQuestion = 36, OkCancelQuestion = 289 };

// The button that closed a message box.
enum class MessageAnswer { Ok = 1, Cancel = 2, Yes = 6, No = 7 };

inline const QString kAppTitle = QStringLiteral("Zelkor!");

// Message boxes and questions. Production shows a modal QMessageBox; tests script the answers.
class MessageService {
public:
    virtual ~MessageService() = default;
    virtual MessageAnswer show(const QString& text, MessageButtons buttons = MessageButtons::Ok,
                               const QString& title = kAppTitle) = 0;
};

}  // namespace zelkor
