#pragma once

#include <QWidget>
#include <cstdint>
#include <memory>

class QLabel;
class QLineEdit;

namespace zelkor {

// The progress window of a rebuild: it counts the directories logged. It exists only while a
// rebuild runs.
class PleaseWait : public QWidget {
    Q_OBJECT

public:
    explicit PleaseWait(QWidget* parent = nullptr);

    // A new window, shown without blocking with 0 logged and painted at once.
    static std::unique_ptr<PleaseWait> open();

    void showDirsLogged(std::uint64_t count);

    QLabel& Info() const { return *info_; }
    QLabel& Label1() const { return *label1_; }
    QLineEdit& Current() const { return *current_; }
    // The area inside the border and below the caption, which holds the controls.
    QWidget& client() const { return *client_; }
    bool captionFits() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRect captionRect() const;

    QWidget* client_;
    QLabel* info_;
    QLabel* label1_;
    QLineEdit* current_;
};

}  // namespace zelkor
