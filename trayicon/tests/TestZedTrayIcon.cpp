/*
 * Checks what the control asks of its tray shell and which events it raises, without a real
 * notification area. Where the shell matters, a RecordingTrayShell is created before the control,
 * because the control keeps the shell it finds at creation, and it outlives the control, so the
 * removal at the end is recorded too. Mouse actions played with act() are only queued: events
 * reach the log once sendPostedEvents() has run.
 */
#include "RecordingTrayShell.h"
#include "TrayEventLog.h"
#include "trayicon/ctlZedTrayIcon.h"

#include <QPixmap>
#include <QTest>

#include <memory>

namespace {

// Every call yields a different cacheKey, while copies of one icon share it; the tests recognise
// an icon in a record by that key.
QIcon filledIcon(Qt::GlobalColor color)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(color);
    return QIcon(pixmap);
}

} // namespace

// The control names this class as its friend, which lets the tests read the private
// notificationRecord(). The class therefore has to keep this name and stay outside the unnamed
// namespace.
class TestZedTrayIcon : public QObject
{
    Q_OBJECT

private slots:
    // QtTest pairs a slot with its table by the _data suffix and runs the test once per row.
    void tipFieldKeepsAtMost63Characters_data();
    void tipFieldKeepsAtMost63Characters();
    void startFillsTheRecordAndAddsTheIcon();
    void modifyAndRemoveUseTheRecordOfStart();
    void propertiesWaitForModify();
    void beforeStartTheRecordIsAllZeros();
    void balloonLeavesIconAndTipAlone();
    void eventTable_data();
    void eventTable();
    void rightAndLeftClickSequences();
    void endingTheHostRemovesTheIcon();
    void controlEndedWhileEventsRunRaisesNothing();
    void sizeSnapsBackTo32Pixels();
};

void TestZedTrayIcon::tipFieldKeepsAtMost63Characters_data()
{
    QTest::addColumn<QString>("toolTip");
    QTest::addColumn<QString>("shown");

    // 63 + 7 = 70 characters, so the cut drops exactly "bcdefgh" and leaves only the letter a.
    const QString seventy = QString(63, QLatin1Char('a')) + QStringLiteral("bcdefgh");
    QTest::newRow("70 characters") << seventy << seventy.left(63);
    QTest::newRow("64 characters lose the last")
        << QString(64, QLatin1Char('x')) << QString(63, QLatin1Char('x'));
    QTest::newRow("63 characters fit")
        << QString(63, QLatin1Char('y')) << QString(63, QLatin1Char('y'));
    QTest::newRow("empty gives no tip text") << QString() << QString();
    // The prefix has 22 characters, so 22 + 50 = 72 are cut to the prefix and 41 umlauts. Counting
    // UTF-8 bytes, two for each umlaut, would cut earlier.
    QTest::newRow("umlauts count as one character")
        << QStringLiteral("Tevox - Verbunden mit ") + QString(50, QChar(0xFC))
        << (QStringLiteral("Tevox - Verbunden mit ") + QString(50, QChar(0xFC))).left(63);
}

void TestZedTrayIcon::tipFieldKeepsAtMost63Characters()
{
    QFETCH(QString, toolTip);
    QFETCH(QString, shown);
    RecordingTrayShell shell;
    ctlZedTrayIcon control;

    control.setToolTip(toolTip);
    control.Start();
    // The text changes and comes back without a call to the shell, so Modify is the second call
    // recorded and has to cut the stored text anew.
    control.setToolTip(toolTip + QStringLiteral("!"));
    control.setToolTip(toolTip);
    control.Modify();

    QCOMPARE(shell.calls.size(), 2);
    QCOMPARE(shell.calls[0].data.szTip, shown);
    QCOMPARE(shell.calls[1].data.szTip, shown);
    QCOMPARE(control.ToolTip(), toolTip); // the stored property keeps the whole text
}

void TestZedTrayIcon::startFillsTheRecordAndAddsTheIcon()
{
    RecordingTrayShell shell;
    QWidget host;
    // The host owns the control and deletes it at the end of the test, while the shell, declared
    // first, is still there.
    auto* control = new ctlZedTrayIcon(&host);
    const QIcon icon = filledIcon(Qt::red);
    control->setIcon(icon);
    control->setToolTip(QStringLiteral("Tevox - DBox konnte nicht erreicht werden."));

    control->Start();

    QCOMPARE(shell.calls.size(), 1);
    const RecordingTrayShell::Call& add = shell.calls[0];
    QCOMPARE(add.message, TrayNotify::AddIcon);
    QCOMPARE(add.data.cbSize, 88u);
    // The record names the inner widget called "ctlPic", not the control itself; the lookup
    // depends on that object name.
    QCOMPARE(add.data.hWnd.data(), control->findChild<QWidget*>(QStringLiteral("ctlPic")));
    QCOMPARE(add.data.uID, 1u);
    QCOMPARE(add.data.uFlags, 7u);
    QCOMPARE(add.data.uCallbackMessage, 0x200u);
    QCOMPARE(add.data.hIcon.cacheKey(), icon.cacheKey());
    QCOMPARE(add.data.szTip, QStringLiteral("Tevox - DBox konnte nicht erreicht werden."));
}

void TestZedTrayIcon::modifyAndRemoveUseTheRecordOfStart()
{
    RecordingTrayShell shell;
    ctlZedTrayIcon control;
    control.setIcon(filledIcon(Qt::red));
    control.setToolTip(QStringLiteral("getrennt"));
    control.Start();

    const QIcon streaming = filledIcon(Qt::green);
    control.setIcon(streaming);
    control.setToolTip(QStringLiteral("Aufnahme"));
    control.Modify();
    control.Remove();

    // Counted while the control is alive, since its destructor asks for one more DeleteIcon, even
    // after Remove.
    QCOMPARE(shell.calls.size(), 3);
    // A reference into the recorded calls: another request from the control could move the
    // entries, so none may come while it is in use.
    const NotifyIconData& added = shell.calls[0].data;
    for (const RecordingTrayShell::Call& call : shell.calls.mid(1)) {
        QCOMPARE(call.data.cbSize, added.cbSize);
        QCOMPARE(call.data.hWnd, added.hWnd);
        QCOMPARE(call.data.uID, added.uID);
        QCOMPARE(call.data.uFlags, 7u);
        QCOMPARE(call.data.uCallbackMessage, added.uCallbackMessage);
        // Remove sends the same record that Modify refreshed, so the DeleteIcon call carries the
        // new icon and tip as well.
        QCOMPARE(call.data.hIcon.cacheKey(), streaming.cacheKey());
        QCOMPARE(call.data.szTip, QStringLiteral("Aufnahme"));
    }
    QCOMPARE(shell.calls[1].message, TrayNotify::ModifyIcon);
    QCOMPARE(shell.calls[2].message, TrayNotify::DeleteIcon);
}

void TestZedTrayIcon::propertiesWaitForModify()
{
    RecordingTrayShell shell;
    ctlZedTrayIcon control;
    QStringList changed;
    connect(&control, &ctlZedTrayIcon::propertyChanged, this,
            [&changed](const QString& name) { changed << name; });
    control.setToolTip(QStringLiteral("alt"));
    control.Start();

    control.setToolTip(QStringLiteral("neu"));
    control.setIcon(filledIcon(Qt::blue));

    QCOMPARE(shell.calls.size(), 1); // the notification area is not touched
    QCOMPARE(control.notificationRecord().szTip, QStringLiteral("alt"));
    QCOMPARE(control.ToolTip(), QStringLiteral("neu"));
    // The setters announce a change at once, before Start as well as after it: the first entry
    // belongs to "alt", the second to "neu".
    QCOMPARE(changed, QStringList({"ToolTip", "ToolTip", "Icon"}));
}

void TestZedTrayIcon::balloonLeavesIconAndTipAlone()
{
    RecordingTrayShell shell;
    ctlZedTrayIcon control;
    control.setToolTip(QStringLiteral("alt"));
    control.Start();
    control.setToolTip(QStringLiteral("neu"));

    control.ShowBalloon(QStringLiteral("Aufnahme gestört"), QStringLiteral("Tagesschau"),
                        TrayNotify::WarningBalloon);

    QCOMPARE(shell.calls.size(), 2);
    const RecordingTrayShell::Call& balloon = shell.calls.last();
    QCOMPARE(balloon.message, TrayNotify::ModifyIcon);
    // Only the balloon is valid: the shell keeps the icon's picture and tip as they are.
    QCOMPARE(balloon.data.uFlags, std::uint32_t(TrayNotify::InfoValid));
    QCOMPARE(balloon.data.szInfoTitle, QStringLiteral("Aufnahme gestört"));
    QCOMPARE(balloon.data.dwInfoFlags, std::uint32_t(TrayNotify::WarningBalloon));
    QCOMPARE(balloon.data.szInfo, QStringLiteral("Tagesschau"));
    QCOMPARE(balloon.window, control.notificationRecord().hWnd.data());
    // InfoValid belongs to the balloon's call alone. The stored record keeps its flags, so a later
    // Modify still passes on icon and tip, and "neu" goes on waiting for it.
    QCOMPARE(control.notificationRecord().uFlags, std::uint32_t(7));
    QCOMPARE(control.notificationRecord().szTip, QStringLiteral("alt"));
}

void TestZedTrayIcon::beforeStartTheRecordIsAllZeros()
{
    RecordingTrayShell shell;
    {
        // The inner block ends the control before the checks, so that the request from its
        // destructor is among the recorded calls.
        ctlZedTrayIcon control;
        control.setToolTip(QStringLiteral("noch nicht"));
        control.Modify();
        control.Remove();
    }

    QCOMPARE(shell.calls.size(), 3); // Modify, Remove and the removal at the end
    QCOMPARE(shell.calls[0].message, TrayNotify::ModifyIcon);
    // Only Start fills in size, window, id, flags and callback message. Modify and Remove still
    // call the shell without them and leave it to the shell to refuse.
    for (const RecordingTrayShell::Call& call : shell.calls) {
        QCOMPARE(call.data.cbSize, 0u);
        QVERIFY(!call.data.hWnd);
        QCOMPARE(call.data.uID, 0u);
        QCOMPARE(call.data.uFlags, 0u);
        QCOMPARE(call.data.uCallbackMessage, 0u);
    }
    // Modify takes the current icon and tip even when the icon was never added.
    QCOMPARE(shell.calls[0].data.szTip, QStringLiteral("noch nicht"));
}

// The x in each event is the message number times 15, for example 0x200 = 512 and 512 * 15 = 7680.
// Events exist for 0x200 to 0x206; the rows 0x1FF and 0x207 lie directly outside that range, and
// an empty event column means that nothing may be raised.
void TestZedTrayIcon::eventTable_data()
{
    QTest::addColumn<uint>("mouseMessage");
    QTest::addColumn<QString>("event");

    QTest::newRow("0x200 mouse move") << 0x200u << "MouseMove x=7680 y=0";
    QTest::newRow("0x201 left down") << 0x201u << "MouseDown 1 x=7695 y=0";
    QTest::newRow("0x202 left up") << 0x202u << "Click 1 x=7710 y=0";
    QTest::newRow("0x203 left double") << 0x203u << "DblClick 1 x=7725 y=0";
    QTest::newRow("0x204 right down") << 0x204u << "MouseDown 2 x=7740 y=0";
    QTest::newRow("0x205 right up") << 0x205u << "Click 2 x=7755 y=0";
    QTest::newRow("0x206 right double") << 0x206u << "DblClick 2 x=7770 y=0";
    QTest::newRow("0x207 middle down") << 0x207u << QString();
    QTest::newRow("0x208 middle up") << 0x208u << QString();
    QTest::newRow("0x1FF below the table") << 0x1FFu << QString();
    QTest::newRow("0x400 user message") << 0x400u << QString();
}

void TestZedTrayIcon::eventTable()
{
    QFETCH(uint, mouseMessage);
    QFETCH(QString, event);
    RecordingTrayShell shell;
    QWidget host;
    // The frame between host and control shows that the top-level window is brought forward, not
    // the control's direct parent.
    QWidget frame(&host);
    auto* control = new ctlZedTrayIcon(&frame);
    TrayEventLog log(*control);
    control->Start();

    shell.act(mouseMessage);
    QCoreApplication::sendPostedEvents();

    const QStringList expected = event.isEmpty() ? QStringList() : QStringList{event};
    QCOMPARE(log.entries, expected);
    // The host's window comes to the foreground before each event, and only then.
    const QList<QWidget*> foreground = event.isEmpty() ? QList<QWidget*>() : QList<QWidget*>{&host};
    QCOMPARE(shell.foregroundWindows, foreground);
}

void TestZedTrayIcon::rightAndLeftClickSequences()
{
    RecordingTrayShell shell;
    ctlZedTrayIcon control;
    TrayEventLog log(control);
    control.Start();

    for (std::uint32_t message : {0x204u, 0x205u, 0x201u, 0x202u})
        shell.act(message);
    // All four actions are played before the queue runs, so the log shows that waiting
    // notifications are neither lost nor merged and keep their order.
    QCoreApplication::sendPostedEvents();

    QCOMPARE(log.entries, QStringList({"MouseDown 2 x=7740 y=0", "Click 2 x=7755 y=0",
                                       "MouseDown 1 x=7695 y=0", "Click 1 x=7710 y=0"}));
    QCOMPARE(shell.foregroundWindows, QList<QWidget*>(4, nullptr)); // no host window
}

void TestZedTrayIcon::endingTheHostRemovesTheIcon()
{
    RecordingTrayShell shell;
    auto host = std::make_unique<QWidget>();
    auto* control = new ctlZedTrayIcon(host.get());
    control->Start();
    // Read before the host goes, because the control is deleted with it. Afterwards the pointer
    // serves only as an address to compare and must not be dereferenced.
    const QWidget* ctlPic = control->notificationRecord().hWnd;

    host.reset();

    QCOMPARE(shell.calls.size(), 2);
    QCOMPARE(shell.calls[1].message, TrayNotify::DeleteIcon);
    // The shell tells icons apart by window and id, so the removal has to carry the same pair that
    // Start used.
    QCOMPARE(shell.calls[1].window, ctlPic);
    QCOMPARE(shell.calls[1].data.uID, 1u);
}

void TestZedTrayIcon::controlEndedWhileEventsRunRaisesNothing()
{
    RecordingTrayShell shell;
    auto* control = new ctlZedTrayIcon;
    TrayEventLog log(*control);
    control->Start();

    // The notification has to be queued before the deletion. The other way round the control would
    // be gone before handling began, and the test would pass without reaching the case. Had the
    // control lived on, 0x205 would have logged "Click 2 x=7755 y=0".
    shell.act(0x205);
    // Queued behind the notification: runs among the events the handling lets through.
    QMetaObject::invokeMethod(
        control, [control] { delete control; }, Qt::QueuedConnection);
    QCoreApplication::sendPostedEvents();

    QVERIFY(log.entries.isEmpty());
    QCOMPARE(shell.calls.last().message, TrayNotify::DeleteIcon);
}

void TestZedTrayIcon::sizeSnapsBackTo32Pixels()
{
    QWidget host;
    auto* control = new ctlZedTrayIcon(&host);
    // The control was created before this call, so it is shown together with its host.
    host.show();

    // Both a larger and a smaller size have to be back at 32 as soon as the call returns; no
    // events are processed in between.
    control->resize(200, 120);
    QCOMPARE(control->size(), QSize(32, 32));
    control->setGeometry(10, 10, 5, 5);
    QCOMPARE(control->size(), QSize(32, 32));
}

// Supplies main() and the application object, which has to exist before a widget or pixmap is
// created.
QTEST_MAIN(TestZedTrayIcon)
#include "TestZedTrayIcon.moc"
