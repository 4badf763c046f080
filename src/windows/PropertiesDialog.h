#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <vector>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabBar;

namespace zelkor {

class FileChooser;
class MessageService;
class PropertiesForm;
enum class Option;

struct PropertiesDialogServices {
    MessageService& messages;
    FileChooser& files;
    std::function<void()> loadIni;
    std::function<bool()> writeIni;  // false when the save failed (and was reported)
    // Rebuilds the directory data from the selected drives ("All") or from one drive letter.
    std::function<void(const QString& drives)> updateAll;
};

// The Properties dialog: the window over the settings form. Its buttons hide it; the close
// box asks for the form to be unloaded, so that the next use loads it afresh.
class PropertiesDialog : public QDialog {
    Q_OBJECT

public:
    PropertiesDialog(PropertiesForm& form, PropertiesDialogServices services,
                     QWidget* parent = nullptr);
    ~PropertiesDialog() override;

    // Whether the close box was used since the dialog was created.
    bool unloadRequested() const { return unloadRequested_; }

    void okClicked();
    void cancelClicked();
    void moveToSelected();
    void moveToAvailable();
    void refreshClicked();
    void browseClicked();

protected:
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildConfigurationTab(QWidget& page);
    void buildFileManagerTab(QWidget& page);
    void buildDirectoryListTab(QWidget& page);
    QCheckBox* addCheckBox(Option option, const QString& caption, QWidget& parent,
                           const QRect& twips);
    void showTab(int index);
    void listen();
    void showForm();
    void setTabOrder(const std::vector<QWidget*>& order);

    PropertiesForm& form_;
    PropertiesDialogServices services_;
    QTabBar* tabs_;
    std::vector<QWidget*> pages_;
    QLineEdit* dataFile_;
    QLineEdit* customFileManagerPath_;
    QLineEdit* skipDirectories_;
    QListWidget* available_;
    QListWidget* selected_;
    QGroupBox* browseArea_;
    QLabel* caption1_;
    QPushButton* browse_;
    std::vector<std::pair<Option, QCheckBox*>> checkBoxes_;
    // The file-open dialog's file name; it persists between uses.
    QString browseFileName_;
    bool unloadRequested_ = false;
};

}  // namespace zelkor
