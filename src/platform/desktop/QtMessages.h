#pragma once

#include "platform/Messages.h"

class QWidget;

namespace zelkor {

// Message boxes and questions as modal QMessageBoxes.
class QtMessages : public MessageService {
public:
    explicit QtMessages(QWidget* parent = nullptr) : parent_(parent) {}
    MessageAnswer show(const QString& text, MessageButtons buttons = MessageButtons::Ok,
                       const QString& title = kAppTitle) override;

private:
    QWidget* parent_;
};

}  // namespace zelkor
