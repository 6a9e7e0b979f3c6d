/*
 * Shows real message boxes through a GuiNotifier and examines them from outside, by searching the
 * application's top-level widgets for visible boxes. Closing a box deletes it through the event
 * loop, so the tests hold a QPointer and poll until it turns null. Each test keeps its notifier on
 * the stack: it is destroyed when the test returns, and cleanup() then expects no visible box.
 */
#include "app/ui/GuiNotifier.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

QList<QMessageBox*> openBoxes()
{
    QList<QMessageBox*> boxes;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
            boxes << box;
    }
    return boxes;
}

} // namespace

class TestGuiNotifier : public QObject
{
    Q_OBJECT

private slots:
    void returnsAtOnceWithTheBoxOpen()
    {
        GuiNotifier notifier;
        // A nested event loop would run this timer inside showMessage.
        bool timerRan = false;
        QTimer::singleShot(0, this, [&timerRan] { timerRan = true; });
        notifier.showMessage("Fehler beim Schreiben der Log-Datei!", "Tevox",
                             UserNotifier::Icon::None);
        QVERIFY(!timerRan);
        QCOMPARE(openBoxes().size(), 1);
        QCOMPARE(openBoxes().first()->text(), "Fehler beim Schreiben der Log-Datei!");
        QVERIFY(!openBoxes().first()->isModal());

        // OK closes and deletes the box.
        QPointer<QMessageBox> box = openBoxes().first();
        box->button(QMessageBox::Ok)->click();
        QTRY_VERIFY(box.isNull());
    }

    void repeatsCountUpInTheOpenBox_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("the same three times")
            << QStringList{"voll", "voll", "voll"} << QStringList{"voll (3×)"};
        // "voll" opens a box and "weg" a second one. The third message finds the first box again
        // although another came in between, so the counts are 2 and 1, and a count of 1 is not
        // shown.
        QTest::newRow("two different")
            << QStringList{"voll", "weg", "voll"} << QStringList{"voll (2×)", "weg"};
    }
    void repeatsCountUpInTheOpenBox()
    {
        QFETCH(QStringList, texts);
        QFETCH(QStringList, shown);
        GuiNotifier notifier;
        for (const QString& text : texts)
            notifier.showMessage(text, "Tevox", UserNotifier::Icon::Critical);
        QStringList boxTexts;
        for (QMessageBox* box : openBoxes())
            boxTexts << box->text();
        // Top-level widgets come in no promised order, so both lists are sorted before they are
        // compared.
        boxTexts.sort();
        shown.sort();
        QCOMPARE(boxTexts, shown);
    }

    void aClosedBoxStartsCountingAfresh()
    {
        GuiNotifier notifier;
        notifier.showMessage("voll", "Tevox", UserNotifier::Icon::None);
        notifier.showMessage("voll", "Tevox", UserNotifier::Icon::None);
        QPointer<QMessageBox> first = openBoxes().first();
        first->button(QMessageBox::Ok)->click();
        // The old box has to be gone before the next message. If its count were carried on, the
        // text below would be "voll (3×)".
        QTRY_VERIFY(first.isNull());
        notifier.showMessage("voll", "Tevox", UserNotifier::Icon::None);
        QCOMPARE(openBoxes().size(), 1);
        QCOMPARE(openBoxes().first()->text(), "voll");
    }

    // Above the window the user works in when that window ends on closing (the settings
    // window), and gone with it; alone over one that only hides (the status window).
    void aboveTheWindowTheUserWorksIn_data()
    {
        QTest::addColumn<bool>("deleteOnClose");
        QTest::newRow("settings window") << true;
        QTest::newRow("status window") << false;
    }
    void aboveTheWindowTheUserWorksIn()
    {
        QFETCH(bool, deleteOnClose);
        GuiNotifier notifier;
        QPointer<QWidget> window = new QWidget;
        // With this attribute close() also deletes the window; without it close() only hides it,
        // and the test has to delete it at the end.
        window->setAttribute(Qt::WA_DeleteOnClose, deleteOnClose);
        window->show();
        QApplication::setActiveWindow(window);
        // Activation can take a few rounds of the event loop, and the message must not come before
        // the window is the active one.
        QTRY_COMPARE(QApplication::activeWindow(), window.data());
        notifier.showMessage("Es wurden nicht alle benötigten Angaben gemacht!", "Tevox",
                             UserNotifier::Icon::None);
        QCOMPARE(openBoxes().size(), 1);
        QPointer<QMessageBox> box = openBoxes().first();
        QCOMPARE(box->parentWidget(), deleteOnClose ? window.data() : nullptr);
        window->close();
        if (deleteOnClose) {
            QTRY_VERIFY(box.isNull());
        } else {
            // The box has no parent here, so hiding the window does not take it along.
            QVERIFY(box->isVisible());
            delete window;
        }
    }

    void cleanup()
    {
        // Boxes end with their notifier.
        QCOMPARE(openBoxes().size(), 0);
    }
};

QTEST_MAIN(TestGuiNotifier)
#include "TestGuiNotifier.moc"
