#pragma once

#include <QString>
#include <QWidget>

#include "windows/HotKeyHook.h"

class QGroupBox;
class QLabel;

namespace zelkor {

// The Help window: the program's name, its version and the hot keys. Every key pressed in it
// goes to the hot keys; Esc closes it.
class Help : public QWidget {
    Q_OBJECT

public:
    Help(const QString& appVersion, AppKeyHook appKey);

    QLabel& ApplicationName() const { return *applicationName_; }
    QLabel& Version() const { return *version_; }
    QGroupBox& HotKeys() const { return *hotKeys_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    AppKeyHook appKey_;
    QLabel* applicationName_;
    QLabel* version_;
    QGroupBox* hotKeys_;
};

}  // namespace zelkor
