#pragma once

#include <QString>

#include "platform/Messages.h"
#include "platform/ProcessControl.h"

namespace zelkor {

// Messages go to standard error, one a line; a question is answered with its safe button
// (No, Cancel), since there is nobody to ask.
class StandardErrorMessages : public MessageService {
public:
    MessageAnswer show(const QString& text, MessageButtons buttons = MessageButtons::Ok,
                       const QString& title = kAppTitle) override;
};

// The database ends the process only after a fatal error it has reported; the exit status
// says so.
class FailureExit : public ProcessControl {
public:
    static constexpr int kStatus = 2;
    [[noreturn]] void endProcess(int exitCode = 0) override;
};

}  // namespace zelkor
