// One UI font for every window and control, in which every caption shows whole in the size the
// layout gives its control.
#include <QFontDatabase>
#include <QFontInfo>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QtTest>

#include "FindDialogHarness.h"
#include "MemorySettings.h"
#include "NoSearch.h"
#include "platform/desktop/Twips.h"
#include "platform/desktop/UiFont.h"
#include "windows/MainDialog.h"

using namespace zelkor;
using namespace zelkor::test;

namespace {

// Asks the style for the area left inside the button's borders and margins. The caption has to fit
// this, not the button's full size.
QRect buttonContents(const QPushButton& button) {
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    return button.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &button);
}

QRect lineEditContents(const QLineEdit& edit) {
    QStyleOptionFrame option;
    option.initFrom(&edit);
    // initFrom fills only the fields common to all widgets. The frame width would stay 0, and the
    // room for the text could come out larger than it is.
    option.lineWidth = edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &edit);
    return edit.style()->subElementRect(QStyle::SE_LineEditContents, &option, &edit);
}

// Measures in the control's own font. TextShowMnemonic leaves the ampersand out, so "&Select All"
// is measured as "Select All".
QSize captionSize(const QWidget& control, const QString& caption) {
    return QFontMetrics(control.font()).size(Qt::TextShowMnemonic, caption);
}

// Compares the families the system really uses, since a requested family may be replaced by
// another. The stretch is not compared, so a condensed font can still count as the same face.
bool sameFace(const QFont& a, const QFont& b) {
    return QFontInfo(a).family() == QFontInfo(b).family() && a.pointSizeF() == b.pointSizeF();
}

}  // namespace

class UiFontTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // A twip is 1/1440 inch, so 96 dots per inch gives 1440 / 96 = 15 twips per pixel. A skip
        // here skips every test in the class.
        if (TwipsPerPixelX() != 15 || TwipsPerPixelY() != 15)
            QSKIP("the layouts are checked at 96 dots per inch");
    }

    // An installed sans face at 8 points, not the system's "smallest readable" fallback.
    void eightPointSansThatExists() {
        const QFont font = uiFont();
        // A font whose size was set in pixels reports -1 here, so this also requires a size given
        // in points.
        QCOMPARE(font.pointSizeF(), 8.0);
        const QFontInfo shown(font);
        // QFontInfo names the face that is really drawn, so a substitute for a missing font is
        // what gets checked.
        QVERIFY2(QFontDatabase::families().contains(shown.family()), qPrintable(shown.family()));
        QVERIFY(!shown.fixedPitch());
    }

    void everyResultsButtonShowsItsCaptionWhole() {
        FindDialogHarness h;
        // Shown first, so that the measurements are taken from a dialog that is laid out and
        // styled.
        h.dialog.show();
        for (const char* name : {"OpenAll", "SelectAll", "DosHere"}) {
            const QPushButton& button = h.button(name);
            const QSize caption = captionSize(button, button.text());
            const QRect room = buttonContents(button);
            QVERIFY2(caption.width() <= room.width() && caption.height() <= room.height(),
                     qPrintable(QStringLiteral("%1: %2x%3 in %4x%5")
                                    .arg(button.text())
                                    .arg(caption.width())
                                    .arg(caption.height())
                                    .arg(room.width())
                                    .arg(room.height())));
            // Family and size must match even where the caption is set condensed; only the stretch
            // may differ.
            QCOMPARE(QFontInfo(button.font()).family(), QFontInfo(uiFont()).family());
            QCOMPARE(button.font().pointSizeF(), 8.0);
        }
    }

    // The search box's text, ascenders and descenders included, fits its 300 twips.
    void searchBoxTextFitsTheBar() {
        // The settings and the searcher are declared before the bar, so they are destroyed after
        // it.
        MemorySettings settings;
        NoSearch searcher;
        MainDialog bar(searcher, settings);
        bar.show();
        const QLineEdit& text = bar.SearchString();
        QVERIFY(sameFace(text.font(), uiFont()));
        // 300 twips are 20 pixels at 15 twips each, and the frame takes part of that. The font's
        // height covers ascent and descent, so the result does not depend on the text typed.
        QVERIFY(QFontMetrics(text.font()).height() <= lineEditContents(text).height());
    }

    void everyWindowAndControlHasTheUiFont() {
        FindDialogHarness h;
        MemorySettings settings;
        NoSearch searcher;
        MainDialog bar(searcher, settings);
        // The casts give the list one element type; the controls are of different classes.
        for (const QWidget* control :
             {static_cast<const QWidget*>(&bar), static_cast<const QWidget*>(&bar.SearchString()),
              static_cast<const QWidget*>(&h.dialog), static_cast<const QWidget*>(&h.findBox())}) {
            QVERIFY2(sameFace(control->font(), uiFont()), control->metaObject()->className());
        }
    }

    // The condensed face only where the regular one would not fit.
    void condensedOnlyWhereNeeded_data() {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("condensed");
        QTest::newRow("fits") << QStringLiteral("&Select All") << false;
        // In the regular face this caption is wider than the 90 pixels used below, so it must come
        // back condensed.
        QTest::newRow("too wide") << QStringLiteral("Open &All Selected") << true;
    }
    void condensedOnlyWhereNeeded() {
        QFETCH(QString, caption);
        QFETCH(bool, condensed);
        const int room = 90;
        const QFont font = uiFontFitting(caption, room);
        // Both tests are needed: AnyStretch is 0, and a font left at that default would otherwise
        // pass as narrower than Unstretched, which is 100.
        QCOMPARE(font.stretch() != QFont::AnyStretch && font.stretch() < QFont::Unstretched,
                 condensed);
        // Holds for both rows: whichever face was chosen, the caption fits the room.
        QVERIFY(QFontMetrics(font).size(Qt::TextShowMnemonic, caption).width() <= room);
    }
};

QTEST_MAIN(UiFontTest)
#include "test_ui_font.moc"
