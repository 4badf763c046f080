/*
 * Serves the database code where there are no dialogs: messages are printed, questions get the
 * refusing answer, and the process ends with one fixed status whatever the caller passes.
 */
#include "cli/CliServices.h"

#include <cstdio>
#include <cstdlib>

namespace zelkor {

MessageAnswer StandardErrorMessages::show(const QString& text, MessageButtons buttons,
                                          const QString&) {
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    switch (buttons) {
        case MessageButtons::YesNoQuestion:
            return MessageAnswer::No;
        case MessageButtons::OkCancelQuestion:
            return MessageAnswer::Cancel;
        case MessageButtons::Ok:
            break;
    }
    return MessageAnswer::Ok;
}

void FailureExit::endProcess(int) {
    // _Exit need not write out stdio buffers, so they are flushed first.
    std::fflush(nullptr);
    std::_Exit(kStatus);
}

}  // namespace zelkor
