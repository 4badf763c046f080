#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "platform/desktop/QtMessages.h"

using zelkor::MessageAnswer;
using zelkor::MessageButtons;

class TestPlatformMessages : public QObject {
    Q_OBJECT

private slots:
    void showsTheButtonsOfEachCode_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("icon");
        QTest::addColumn<int>("defaultButton");
        QTest::addColumn<int>("press");
        QTest::addColumn<int>("answer");
        QTest::newRow("OK") << 0 << int(QMessageBox::Ok) << int(QMessageBox::NoIcon)
                            << int(QMessageBox::Ok) << int(QMessageBox::Ok)
                            << int(MessageAnswer::Ok);
        QTest::newRow("Yes/No, No")
            << 36 << int(QMessageBox::Yes | QMessageBox::No) << int(QMessageBox::Question)
            << int(QMessageBox::Yes) << int(QMessageBox::No) << int(MessageAnswer::No);
        QTest::newRow("Yes/No, Yes")
            << 36 << int(QMessageBox::Yes | QMessageBox::No) << int(QMessageBox::Question)
            << int(QMessageBox::Yes) << int(QMessageBox::Yes) << int(MessageAnswer::Yes);
        QTest::newRow("OK/Cancel")
            << 289 << int(QMessageBox::Ok | QMessageBox::Cancel) << int(QMessageBox::Question)
            << int(QMessageBox::Cancel) << int(QMessageBox::Ok) << int(MessageAnswer::Ok);
        QTest::newRow("OK/Cancel, Cancel")
            << 289 << int(QMessageBox::Ok | QMessageBox::Cancel) << int(QMessageBox::Question)
            << int(QMessageBox::Cancel) << int(QMessageBox::Cancel) << int(MessageAnswer::Cancel);
    }

    void showsTheButtonsOfEachCode() {
        QFETCH(int, code);
        QFETCH(int, buttons);
        QFETCH(int, icon);
        QFETCH(int, defaultButton);
        QFETCH(int, press);
        QFETCH(int, answer);
        QString seenTitle, seenText;
        int seenButtons = -1, seenIcon = -1, seenDefault = -1;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            seenTitle = box->windowTitle();
            seenText = box->text();
            seenButtons = int(box->standardButtons());
            seenIcon = int(box->icon());
            seenDefault = int(box->standardButton(box->defaultButton()));
            box->button(QMessageBox::StandardButton(press))->click();
        });
        zelkor::QtMessages messages;
        MessageAnswer got =
            messages.show(QStringLiteral("Do you wish to create the Directory DB?"),
                          MessageButtons(code), QStringLiteral("Directory Data file not found"));
        QCOMPARE(int(got), answer);
        QCOMPARE(seenTitle, QStringLiteral("Directory Data file not found"));
        QCOMPARE(seenText, QStringLiteral("Do you wish to create the Directory DB?"));
        QCOMPARE(seenButtons, buttons);
        QCOMPARE(seenIcon, icon);
        QCOMPARE(seenDefault, defaultButton);
    }

    void aPlainMessageHasTheApplicationTitle() {
        QString seenTitle;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            seenTitle = box->windowTitle();
            box->button(QMessageBox::Ok)->click();
        });
        zelkor::QtMessages().show(QStringLiteral("Not found"));
        QCOMPARE(seenTitle, QStringLiteral("Zelkor!"));
    }
};

QTEST_MAIN(TestPlatformMessages)
#include "test_platform_messages.moc"
