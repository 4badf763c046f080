#pragma once

#include "platform/Messages.h"

namespace zelkor {

// Message boxes and questions as modal QMessageBoxes. Each stands over the program's window that
// is active (or else over one that is shown) and is wide enough for its title.
class QtMessages : public MessageService {
public:
    MessageAnswer show(const QString& text, MessageButtons buttons = MessageButtons::Ok,
                       const QString& title = kAppTitle) override;
};

}  // namespace zelkor
