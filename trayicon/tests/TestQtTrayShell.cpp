/*
 * Checks the control together with the shell that shows real QSystemTrayIcon objects. The icon is
 * looked up below the control after Start, its tip and picture are read back, and clicks are
 * imitated by emitting its activated signal. The last test calls QtTrayShell directly, without a
 * control, with requests it has to turn down.
 */
#include "TrayEventLog.h"
#include "trayicon/QtTrayShell.h"
#include "trayicon/ctlZedTrayIcon.h"

#include <QPixmap>
#include <QSystemTrayIcon>
#include <QTest>

namespace {

// Each call gives an icon with its own cacheKey, which copies keep, so equal keys show that the
// very same icon arrived.
QIcon filledIcon(Qt::GlobalColor color)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(color);
    return QIcon(pixmap);
}

// findChild searches the whole subtree, so an icon parented to an inner widget is found too; the
// result is null when there is none.
QSystemTrayIcon* trayIconOf(const ctlZedTrayIcon& control)
{
    return control.findChild<QSystemTrayIcon*>();
}

} // namespace

// The control on the desktop's notification area through QSystemTrayIcon.
class TestQtTrayShell : public QObject
{
    Q_OBJECT

private slots:
    void iconAndTipFollowStartAndModify();
    void emptyTipShowsNoText();
    void activations_data();
    void activations();
    void refusesWhatTheShellRefuses();
};

void TestQtTrayShell::iconAndTipFollowStartAndModify()
{
    ctlZedTrayIcon control;
    const QIcon disconnected = filledIcon(Qt::red);
    control.setIcon(disconnected);
    control.setToolTip(QString(70, QLatin1Char('t')));
    QVERIFY(!trayIconOf(control));

    control.Start();
    QSystemTrayIcon* icon = trayIconOf(control);
    QVERIFY(icon);
    QVERIFY(icon->isVisible());
    QCOMPARE(icon->toolTip(), QString(63, QLatin1Char('t')));
    QCOMPARE(icon->icon().cacheKey(), disconnected.cacheKey());

    const QIcon streaming = filledIcon(Qt::green);
    control.setIcon(streaming);
    control.setToolTip(QStringLiteral("Tevox - Aufnahme"));
    QCOMPARE(icon->toolTip(), QString(63, QLatin1Char('t'))); // waits for Modify
    control.Modify();
    // The pointer taken after Start is still in use here, so Modify has to update that object;
    // replacing it would leave the pointer dangling.
    QCOMPARE(icon->toolTip(), QStringLiteral("Tevox - Aufnahme"));
    QCOMPARE(icon->icon().cacheKey(), streaming.cacheKey());

    control.Remove();
    // No event loop runs between Remove and this lookup, so an icon that was only hidden, or left
    // to deleteLater, would still be found as a child.
    QVERIFY(!trayIconOf(control));
    control.Modify(); // no icon any more: nothing comes back
    QVERIFY(!trayIconOf(control));
}

void TestQtTrayShell::emptyTipShowsNoText()
{
    ctlZedTrayIcon control;
    control.setIcon(filledIcon(Qt::red));
    control.Start();

    QVERIFY(trayIconOf(control));
    QVERIFY(trayIconOf(control)->toolTip().isEmpty());
}

// One activation stands for two mouse messages, and x is the message number times 15: Trigger
// plays 0x201 and 0x202, giving 513 * 15 = 7695 and 514 * 15 = 7710.
void TestQtTrayShell::activations_data()
{
    QTest::addColumn<QSystemTrayIcon::ActivationReason>("reason");
    QTest::addColumn<QStringList>("events");

    QTest::newRow("left click") << QSystemTrayIcon::Trigger
                                << QStringList{"MouseDown 1 x=7695 y=0", "Click 1 x=7710 y=0"};
    QTest::newRow("right click") << QSystemTrayIcon::Context
                                 << QStringList{"MouseDown 2 x=7740 y=0", "Click 2 x=7755 y=0"};
    // The double click takes the place of the press and the release still follows: 515 * 15 =
    // 7725, then 514 * 15 = 7710.
    QTest::newRow("double click") << QSystemTrayIcon::DoubleClick
                                  << QStringList{"DblClick 1 x=7725 y=0", "Click 1 x=7710 y=0"};
    QTest::newRow("middle click") << QSystemTrayIcon::MiddleClick << QStringList();
    QTest::newRow("unknown") << QSystemTrayIcon::Unknown << QStringList();
}

void TestQtTrayShell::activations()
{
    QFETCH(QSystemTrayIcon::ActivationReason, reason);
    QFETCH(QStringList, events);
    ctlZedTrayIcon control;
    TrayEventLog log(control);
    control.setIcon(filledIcon(Qt::red));
    control.Start();

    emit trayIconOf(control)->activated(reason);
    // The activation only queues its notifications; without this call the log would still be
    // empty.
    QCoreApplication::sendPostedEvents();

    QCOMPARE(log.entries, events);
}

void TestQtTrayShell::refusesWhatTheShellRefuses()
{
    // Declared before the window so that it is destroyed after it: the icon left over at the end
    // is a child of the window and goes while the shell still exists.
    QtTrayShell shell;
    QWidget window;
    NotifyIconData data;
    data.uID = 1;
    data.uFlags = TrayNotify::IconValid | TrayNotify::TipValid;
    data.hIcon = filledIcon(Qt::red);
    data.szTip = QStringLiteral("eins");

    QVERIFY(!shell.notifyIcon(TrayNotify::AddIcon, data)); // no window
    data.hWnd = &window;
    QVERIFY(!shell.notifyIcon(TrayNotify::ModifyIcon, data));
    QVERIFY(!shell.notifyIcon(TrayNotify::DeleteIcon, data));
    QVERIFY(shell.notifyIcon(TrayNotify::AddIcon, data));
    QVERIFY(!shell.notifyIcon(TrayNotify::AddIcon, data)); // already there

    // A second icon of the same window is told apart by its id.
    NotifyIconData second = data;
    second.uID = 2;
    second.szTip = QStringLiteral("zwei");
    QVERIFY(shell.notifyIcon(TrayNotify::AddIcon, second));
    data.szTip = QStringLiteral("eins neu");
    data.uFlags = TrayNotify::IconValid; // the tip is not valid in this call
    QVERIFY(shell.notifyIcon(TrayNotify::ModifyIcon, data));
    QStringList tips;
    for (const QSystemTrayIcon* icon : window.findChildren<QSystemTrayIcon*>())
        tips << icon->toolTip();
    // Sorted so that the comparison does not depend on the order of the window's children.
    tips.sort();
    QCOMPARE(tips, QStringList({"eins", "zwei"}));

    QVERIFY(shell.notifyIcon(TrayNotify::DeleteIcon, data));
    QCOMPARE(window.findChildren<QSystemTrayIcon*>().size(), 1);
}

QTEST_MAIN(TestQtTrayShell)
#include "TestQtTrayShell.moc"
