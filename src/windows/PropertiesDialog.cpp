/*
 * Shows the settings form in a modal window and passes the user's input back to it; the form, not
 * the widgets, holds the state. Input handlers write to a form control, whose change listener
 * calls showForm, and that copies the form back into the widgets. This round trip does not loop,
 * because the handlers listen to Qt signals that user actions raise and the setters in showForm do
 * not. The constructor must build all three tabs before it sets the tab order, listens and shows
 * the form, since those steps use the widgets. Saving, reloading and rebuilding go through the
 * services.
 */
#include "windows/PropertiesDialog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>

#include "platform/Messages.h"
#include "platform/desktop/FileChooser.h"
#include "platform/desktop/NeverMinimized.h"
#include "platform/desktop/Twips.h"
#include "platform/desktop/UiFont.h"
#include "settings/IniSettings.h"
#include "settings/PropertiesForm.h"
#include "windows/DialogButton.h"
#include "windows/DialogFrame.h"

namespace zelkor {

namespace {

// Geometry in twips; each place relative to the control that holds it.
constexpr int kClientWidth = 8655, kClientHeight = 4665;
constexpr int kDialogLeft = 1275, kDialogTop = 1515;
const QRect kTab{120, 150, 8415, 3975};
const QRect kLocations{105, 435, 3150, 855};
const QRect kOptions{120, 1410, 3135, 1785};
const QRect kDrives{3360, 432, 4935, 2760};
const QRect kDisplay{120, 3300, 6495, 495};
const QRect kRefresh{6840, 3435, 1452, 372};
const QRect kUseExplorer{120, 600, 3000, 255};
const QRect kBrowseArea{120, 960, 7335, 1335};
const QRect kLabel3{1920, 1080, 5532, 492};
const QRect kLabel4{1920, 1680, 5532, 1092};
const QRect kSkipLabel{120, 630, 2100, 255};
const QRect kSkipDirectories{2280, 600, 5970, 315};
const QRect kSkipHint{2280, 975, 5970, 480};
// The first of the list's check boxes; each further one goes below the one before.
const QRect kListOption{120, 1620, 5000, 255};
constexpr int kListOptionStep = 300;
const QRect kOk{5880, 4215, 1215, 345};
const QRect kCancel{7200, 4215, 1335, 345};

const QString kLabel3Text = QStringLiteral(
    "This is where I will add options for Explorer defaults.  You can have your Explorer "
    "window pop up with the options you want.");
const QString kLabel4Text = QStringLiteral(
    "SendKeys only worked intermittantly, and wasn't reliable, so I disabled these options.  "
    "If you know some way of doing this properly, let me know.");
const QString kSkipHintText = QStringLiteral(
    "Names or patterns, such as node_modules;*.egg-info, and paths, such as c:\\big\\scratch, "
    "separated by \";\"");

void place(QWidget& widget, const QRect& twips) {
    widget.setGeometry(twipsToPixels(twips.x(), twips.y(), twips.width(), twips.height()));
}

// The parent owns the widget, so the returned pointer needs no delete and stays valid as long as
// the parent lives. The rectangle counts from the parent's corner, and the name is what findChild
// looks for later.
template <typename Widget>
Widget* make(QWidget& parent, const QString& name, const QRect& twips) {
    auto* widget = new Widget(&parent);
    widget->setObjectName(name);
    place(*widget, twips);
    return widget;
}

DialogFrame* frame(QWidget& parent, const QString& title, const QRect& twips) {
    auto* box = make<DialogFrame>(parent, QString(), twips);
    box->setTitle(title);
    return box;
}

QLabel* label(QWidget& parent, const QString& text, const QRect& twips) {
    auto* l = make<QLabel>(parent, QString(), twips);
    l->setText(text);
    return l;
}

QPushButton* button(QWidget& parent, const QString& name, const QString& caption,
                    const QRect& twips) {
    auto* b = new DialogButton(caption, &parent);
    b->setObjectName(name);
    place(*b, twips);
    return b;
}

Qt::CheckState toQt(CheckState state) {
    switch (state) {
        case CheckState::Checked:
            return Qt::Checked;
        case CheckState::Grayed:
            return Qt::PartiallyChecked;
        default:
            return Qt::Unchecked;
    }
}

// Moves the current entry of one list of the form to the other; nothing when none is current.
bool moveCurrent(QListWidget& view, DriveListControl& from, DriveListControl& to) {
    // The view's row serves as an index into the form's list, which works because showForm fills
    // the view in the order of entries(). The check against count() covers a view longer than the
    // list.
    const int row = view.currentRow();
    if (row < 0 || row >= from.count())
        return false;
    // Copy the text before changing either list: a change can run showForm through the listener,
    // which refills the view and drops its current row. Adding to the other list leaves this row
    // number valid for the removal.
    const QString entry = from.entries()[row];
    to.addItem(entry);
    from.removeItem(row);
    return true;
}

// A path longer than its box shows where it starts, as an edit box does; text the user is typing
// is left alone.
void showText(QLineEdit& edit, const QString& text) {
    // Each typed character goes to the form and comes back here through showForm. With equal text
    // nothing is set; otherwise setText and the move to position 0 would throw the cursor to the
    // front after every key.
    if (edit.text() == text)
        return;
    edit.setText(text);
    edit.setCursorPosition(0);
}

}  // namespace

// CustomizeWindowHint turns off the default title bar buttons, so the window asks for just a title
// and a close box, and that close box leads to closeEvent. The form is held by reference and must
// outlive the dialog, whose destructor still uses it.
PropertiesDialog::PropertiesDialog(PropertiesForm& form, PropertiesDialogServices services,
                                   QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      form_(form),
      services_(std::move(services)) {
    setObjectName(QStringLiteral("Properties"));
    setWindowTitle(QStringLiteral("Properties"));
    setWindowModality(Qt::ApplicationModal);
    setFont(uiFont());
    keepFromMinimizing(*this);
    setFixedSize(twipsToPixelsX(kClientWidth), twipsToPixelsY(kClientHeight));
    move(twipsToPixelsX(kDialogLeft), twipsToPixelsY(kDialogTop));

    // The tab control: the tabs over a panel, each tab's controls placed on the whole control
    // and shown while their tab is.
    auto* tab = make<QWidget>(*this, QStringLiteral("PropertiesTab"), kTab);
    tabs_ = new QTabBar(tab);
    tabs_->addTab(QStringLiteral("Confi&guration"));
    tabs_->addTab(QStringLiteral("Fil&e Manager"));
    tabs_->addTab(QStringLiteral("&Directory List"));
    tabs_->setGeometry(0, 0, tab->width(), tabs_->sizeHint().height());
    auto* panel = new QFrame(tab);
    panel->setFrameShape(QFrame::StyledPanel);
    // The panel starts one pixel inside the tab row, so its top edge meets the tabs, and is one
    // pixel taller to end at the same bottom: with tabs 25 high in a control of 265, it starts at
    // 24 and is 241 high.
    panel->setGeometry(0, tabs_->height() - 1, tab->width(), tab->height() - tabs_->height() + 1);
    for (int i = 0; i < tabs_->count(); ++i) {
        auto* page = new QWidget(tab);
        // The pages lie on top of each other, each the size of the whole control, so the
        // coordinates of a tab's controls count from the control's corner and not from below the
        // tabs.
        page->setGeometry(0, 0, tab->width(), tab->height());
        pages_.push_back(page);
    }
    // The pages were made after the tab bar and cover it; without this they would lie above it and
    // take its clicks.
    tabs_->raise();
    buildConfigurationTab(*pages_[0]);
    buildFileManagerTab(*pages_[1]);
    buildDirectoryListTab(*pages_[2]);
    connect(tabs_, &QTabBar::currentChanged, this, &PropertiesDialog::showTab);
    // The first tab added became current before the connection existed, so no signal announces it
    // and its page must be shown by hand.
    showTab(0);

    auto* ok = button(*this, QStringLiteral("Command1"), QStringLiteral("&Ok"), kOk);
    auto* cancel = button(*this, QStringLiteral("Command2"), QStringLiteral("&Cancel"), kCancel);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &PropertiesDialog::okClicked);
    connect(cancel, &QPushButton::clicked, this, &PropertiesDialog::cancelClicked);

    QWidget* listPage = pages_[2];
    std::vector<QWidget*> order{tabs_, dataFile_};
    // The boxes of the list's tab are left out here and added below with that tab's other
    // controls. The parent test works because they sit directly on the page.
    for (const auto& [option, box] : checkBoxes_)
        if (box->parentWidget() != listPage)
            order.push_back(box);
    // These buttons have no member, so they are found by object name; renaming one in a build
    // method without changing it here would put a null pointer into the order.
    order.insert(order.end(), {available_, findChild<QPushButton*>(QStringLiteral("Select")),
                               findChild<QPushButton*>(QStringLiteral("Deselect")), selected_,
                               findChild<QPushButton*>(QStringLiteral("Refreshbtn")),
                               customFileManagerPath_, browse_});
    // The list's tab top to bottom, as its controls were made.
    for (QWidget* w : listPage->findChildren<QWidget*>())
        if (w->focusPolicy() & Qt::TabFocus)
            order.push_back(w);
    order.insert(order.end(), {ok, cancel});
    setTabOrder(order);

    listen();
    showForm();
}

PropertiesDialog::~PropertiesDialog() {
    // The listeners hold this dialog, and the form lives on after it; a change made later would
    // otherwise call showForm on a destroyed object.
    for (FormControl* control : form_.controls()) control->setChangeListener({});
}

void PropertiesDialog::buildConfigurationTab(QWidget& page) {
    QGroupBox* locations = frame(page, QStringLiteral("Locations"), kLocations);
    label(*locations, QStringLiteral("Data File"), {120, 330, 800, 255});
    dataFile_ = make<QLineEdit>(*locations, QStringLiteral("DataFile"), {960, 300, 2070, 315});

    QGroupBox* options = frame(page, QStringLiteral("Options"), kOptions);
    const std::pair<Option, const char*> optionBoxes[] = {
        {Option::StrictMatch, "Strict &Match"},
        {Option::AbsoluteMatch, "&Absolute Match"},
        {Option::OpenAsRoot, "Open as &Root"},
        {Option::HideOnOpen, "&Hide on Explorer Open"},
        {Option::FileManager, "Explorer &File Manager"},
        {Option::ClearAfterLaunch, "C&lear Search after Launch"},
    };
    // Six boxes of 255 from 240 end at 240 + 6 * 255 = 1770, just inside the frame height of 1785,
    // so a seventh needs a taller frame.
    int top = 240;
    for (const auto& [option, caption] : optionBoxes) {
        addCheckBox(option, QString::fromUtf8(caption), *options, {120, top, 2940, 255});
        top += 255;
    }

    DialogFrame* drives = frame(page, QStringLiteral("Drives to &Log"), kDrives);
    label(*drives, QStringLiteral("Available"), {120, 240, 1900, 240});
    available_ =
        make<QListWidget>(*drives, QStringLiteral("DriveListFree"), {120, 480, 1920, 2160});
    available_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    label(*drives, QStringLiteral("Selected"), {2895, 240, 1900, 240});
    selected_ =
        make<QListWidget>(*drives, QStringLiteral("DrivesListSel"), {2895, 480, 1920, 2160});
    selected_->setSelectionMode(QAbstractItemView::SingleSelection);
    drives->setFirstControl(available_);
    auto* select =
        button(*drives, QStringLiteral("Select"), QStringLiteral("--->"), {2130, 1050, 675, 375});
    auto* deselect =
        button(*drives, QStringLiteral("Deselect"), QStringLiteral("<--"), {2130, 1560, 675, 375});
    connect(select, &QPushButton::clicked, this, &PropertiesDialog::moveToSelected);
    connect(deselect, &QPushButton::clicked, this, &PropertiesDialog::moveToAvailable);
    connect(available_, &QListWidget::itemDoubleClicked, this, &PropertiesDialog::moveToSelected);
    connect(selected_, &QListWidget::itemDoubleClicked, this, &PropertiesDialog::moveToAvailable);

    QGroupBox* display = frame(page, QStringLiteral("Display"), kDisplay);
    const std::pair<Option, const char*> displayBoxes[] = {
        {Option::AlwaysOnTop, "Always On &Top"},
        {Option::TitleBar, "Title&Bar"},
        {Option::SystemTray, "&System Tray"},
        {Option::OptionString, "&Options String"},
    };
    // Each box as wide as its caption needs, in one row.
    const int lefts[] = {120, 1800, 3000, 4560};
    const int widths[] = {1620, 1140, 1500, 1800};
    // Index into lefts and widths, so both need an entry for each of displayBoxes. A box ends 60
    // twips before the next: 120 + 1620 = 1740, and the second starts at 1800. The last ends at
    // 6360, within the frame's 6495.
    int i = 0;
    for (const auto& [option, caption] : displayBoxes) {
        addCheckBox(option, QString::fromUtf8(caption), *display, {lefts[i], 225, widths[i], 255});
        ++i;
    }

    auto* refresh =
        button(page, QStringLiteral("Refreshbtn"), QStringLiteral("&Refresh"), kRefresh);
    connect(refresh, &QPushButton::clicked, this, &PropertiesDialog::refreshClicked);
}

void PropertiesDialog::buildFileManagerTab(QWidget& page) {
    addCheckBox(Option::UseExplorer, QStringLiteral("Use Window Explorer"), page, kUseExplorer);
    label(page, kLabel3Text, kLabel3)->setObjectName(QStringLiteral("Label3"));
    QLabel* label4 = label(page, kLabel4Text, kLabel4);
    label4->setObjectName(QStringLiteral("Label4"));
    for (QLabel* l : {page.findChild<QLabel*>(QStringLiteral("Label3")), label4}) {
        l->setWordWrap(true);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    // The frame lies over the two labels and hides what it covers of them.
    browseArea_ = frame(page, QStringLiteral("Custom Explorer Shell"), kBrowseArea);
    browseArea_->setObjectName(QStringLiteral("BrowseArea"));
    // A child widget is see-through where it draws nothing, so without a filled background the
    // labels below would show through. Creation order matters too: made after the labels, the
    // frame stacks above them.
    browseArea_->setAutoFillBackground(true);
    caption1_ = label(*browseArea_, QStringLiteral("File Manager Path"), {120, 390, 1500, 255});
    caption1_->setObjectName(QStringLiteral("caption1"));
    customFileManagerPath_ = make<QLineEdit>(*browseArea_, QStringLiteral("CustomFileManagerPath"),
                                             {1680, 360, 5490, 315});
    browse_ = button(*browseArea_, QStringLiteral("Browse"), QStringLiteral("&Browse..."),
                     {1680, 780, 1215, 375});
    connect(browse_, &QPushButton::clicked, this, &PropertiesDialog::browseClicked);
}

void PropertiesDialog::buildDirectoryListTab(QWidget& page) {
    QLabel* skipLabel = label(page, QStringLiteral("Skip directories &named"), kSkipLabel);
    skipDirectories_ = make<QLineEdit>(page, QStringLiteral("SkipDirectories"), kSkipDirectories);
    skipDirectories_->setMaxLength(kSkipListLength);
    skipLabel->setBuddy(skipDirectories_);
    QLabel* hint = label(page, kSkipHintText, kSkipHint);
    hint->setWordWrap(true);
    hint->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    const std::pair<Option, const char*> listBoxes[] = {
        {Option::KeepFresh, "&Keep the list fresh"},
        {Option::SearchAsYouType, "Search as you type"},
    };
    // The rectangle moves down after each box: the first sits at 1620, the second at 1920.
    QRect where = kListOption;
    for (const auto& [option, caption] : listBoxes) {
        addCheckBox(option, QString::fromUtf8(caption), page, where);
        where.translate(0, kListOptionStep);
    }
}

QCheckBox* PropertiesDialog::addCheckBox(Option option, const QString& caption, QWidget& parent,
                                         const QRect& twips) {
    auto* box = make<QCheckBox>(parent, controlName(option), twips);
    box->setText(caption);
    // A click sets the form's box, which runs its reaction and shows the new state here.
    connect(box, &QCheckBox::clicked, this, [this, option](bool checked) {
        // Qt has already flipped the box at this point. The form has the last word: if a reaction
        // changes the new state, showForm puts the form's value into the box.
        form_.checkBox(option).setState(checked ? CheckState::Checked : CheckState::Cleared);
    });
    checkBoxes_.emplace_back(option, box);
    return box;
}

void PropertiesDialog::showTab(int index) {
    for (std::size_t i = 0; i < pages_.size(); ++i) pages_[i]->setVisible(int(i) == index);
}

void PropertiesDialog::setTabOrder(const std::vector<QWidget*>& order) {
    // Links each widget to the one before it, so a list of none or one does nothing. The qualified
    // name is needed because this method hides Qt's static one.
    for (std::size_t i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}

void PropertiesDialog::listen() {
    for (FormControl* control : form_.controls())
        control->setChangeListener([this] { showForm(); });
    connect(dataFile_, &QLineEdit::textEdited, this,
            [this](const QString& text) { form_.DataFile.setText(text); });
    connect(customFileManagerPath_, &QLineEdit::textEdited, this,
            [this](const QString& text) { form_.CustomFileManagerPath.setText(text); });
    // What the walk skips is a logging option, as the drives are.
    connect(skipDirectories_, &QLineEdit::textEdited, this, [this](const QString& text) {
        form_.SkipDirectories.setText(text);
        // okClicked reads this flag to offer a rebuild of the data file; it stays set even if the
        // text is typed back to what it was.
        form_.DrivesChanged = true;
    });
}

// Every control shows the form's state.
void PropertiesDialog::showForm() {
    for (const auto& [option, box] : checkBoxes_) {
        const CheckBoxControl& control = form_.checkBox(option);
        box->setCheckState(toQt(control.state()));
        box->setEnabled(control.enabled());
    }
    showText(*dataFile_, form_.DataFile.text());
    showText(*customFileManagerPath_, form_.CustomFileManagerPath.text());
    showText(*skipDirectories_, form_.SkipDirectories.text());
    const bool custom = form_.CustomFileManagerPath.enabled();
    for (QWidget* w :
         {static_cast<QWidget*>(browseArea_), static_cast<QWidget*>(caption1_),
          static_cast<QWidget*>(customFileManagerPath_), static_cast<QWidget*>(browse_)})
        w->setEnabled(custom);
    for (auto [view, list] : {std::pair{available_, &form_.DriveListFree},
                              std::pair{selected_, &form_.DrivesListSel}}) {
        QStringList shown;
        for (int i = 0; i < view->count(); ++i) shown << view->item(i)->text();
        // Refill just on a difference: showForm also runs for changes elsewhere, such as a
        // keystroke in a text box, and clearing the view each time would lose the user's selection
        // and current row.
        if (shown != list->entries()) {
            view->clear();
            view->addItems(list->entries());
            // With no row current, an arrow button does nothing and Refresh asks about all drives
            // until the user picks an entry again.
            view->setCurrentRow(-1);
        }
    }
}

void PropertiesDialog::okClicked() {
    if (form_.DataFile.text().isEmpty()) {
        services_.messages.show(QStringLiteral("Please specify a data file path"));
        dataFile_->setFocus();
        return;
    }
    hide();
    // A failed save ends here with DrivesChanged still set, so the next successful Ok asks about
    // the rebuild.
    if (!services_.writeIni())
        return;
    if (form_.DrivesChanged) {
        const MessageAnswer answer = services_.messages.show(
            QStringLiteral("Directory Logging options have been changed.  Do you wish to update "
                           "the Data File?"),
            MessageButtons::YesNoQuestion, QStringLiteral("Update Data File?"));
        if (answer == MessageAnswer::Yes)
            services_.updateAll(QStringLiteral("All"));
        // Cleared for Yes and No alike: after a No, the next Ok does not ask again unless
        // something sets the flag anew.
        form_.DrivesChanged = false;
    }
}

void PropertiesDialog::cancelClicked() {
    hide();
    // The user's edits are already in the form, so hiding is not enough to cancel them; the stored
    // settings must be loaded over them.
    services_.loadIni();
}

void PropertiesDialog::moveToSelected() {
    if (moveCurrent(*available_, form_.DriveListFree, form_.DrivesListSel))
        form_.DrivesChanged = true;
}

void PropertiesDialog::moveToAvailable() {
    if (moveCurrent(*selected_, form_.DrivesListSel, form_.DriveListFree))
        form_.DrivesChanged = true;
}

void PropertiesDialog::refreshClicked() {
    const int row = selected_->currentRow();
    if (row < 0 || row >= form_.DrivesListSel.count()) {
        if (services_.messages.show(
                QStringLiteral("Are you sure you wish to update ALL the drives?"),
                MessageButtons::YesNoQuestion,
                QStringLiteral("Drive Update")) != MessageAnswer::Yes)
            return;
        hide();
        services_.updateAll(QStringLiteral("All"));
        return;
    }
    const QString entry = form_.DrivesListSel.entries()[row];
    if (services_.messages.show(QStringLiteral("Are you sure you wish to update ") + entry + u'?',
                                MessageButtons::YesNoQuestion,
                                QStringLiteral("Drive Update")) != MessageAnswer::Yes)
        return;
    // The save comes first, so a failed one leaves the flag set and starts no rebuild.
    if (!services_.writeIni())
        return;
    form_.DrivesChanged = false;
    // The drive letter is the first character of the entry: one beginning with c: passes c, while
    // the branch without a current row passes the word All.
    services_.updateAll(entry.left(1));
}

// The dialog's file name persists; a cancelled dialog leaves it, and it is copied all the same.
void PropertiesDialog::browseClicked() {
    if (const auto chosen = services_.files.chooseProgram(
            this, QStringLiteral("Custom Explorer Shell Selection"), browseFileName_))
        browseFileName_ = *chosen;
    form_.CustomFileManagerPath.setText(browseFileName_);
}

// Esc is the Cancel button.
void PropertiesDialog::reject() {
    cancelClicked();
}

// The close box unloads the form: every unsaved change goes with it.
void PropertiesDialog::closeEvent(QCloseEvent* event) {
    // QDialog's own handler would call reject, which here means Cancel and a reload. Setting the
    // flag instead leaves it to the owner to drop the form, and nothing in this class resets it.
    unloadRequested_ = true;
    hide();
    event->accept();
}

}  // namespace zelkor
