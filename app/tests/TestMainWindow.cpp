/*
 * Checks the main window and its tray icon without a real notification area. A recording shell is
 * installed before each test; it collects the icon calls, and mouse messages are delivered with
 * the icon data it saw last, as if a user had clicked. The tests bring the window up with
 * InitMainWindow() followed by closeSplash(), then look at widgets, menu and recorded calls.
 */
#include "TrayShell.h"
#include "frmTevoxMain.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

namespace {

// Stands in for the notification area and remembers every call.
class RecordingShell : public TrayShell
{
public:
    // Reports success each time. The tool tip of each call is kept for comparison, the latest data
    // as a whole because TrayShell::deliver() needs it to reach the icon.
    bool notifyIcon(TrayNotify::Message message, const NotifyIconData& data) override
    {
        calls << qMakePair(message, data.szTip);
        last = data;
        return true;
    }
    void setForegroundWindow(QWidget*) override {}

    QList<QPair<TrayNotify::Message, QString>> calls;
    NotifyIconData last;
};

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT

private:
    // The receiver's address points to a loopback port where none is expected to answer, so
    // start-up ends in the state "konnte nicht erreicht werden". Each test passes its own command
    // port.
    std::shared_ptr<clsZedParameterBag> settings(quint16 port)
    {
        auto bag = std::make_shared<clsZedParameterBag>();
        bag->setSItem("DBoxIPAdress", "127.0.0.150:1");
        bag->setNItem("DBoxPort", static_cast<qint16>(port));
        bag->setSItem("TevoxSyncTime", "0");
        return bag;
    }

private slots:
    void init()
    {
        TrayShell::install(&m_shell);
        // One shell object serves all tests, so calls left from the test before must go.
        m_shell.calls.clear();
    }
    // Leaves no pointer to m_shell installed once the test is over.
    void cleanup() { TrayShell::install(nullptr); }

    void startUpShowsTheTrayAndHidesTheWindow()
    {
        frmTevoxMain window(settings(32301));
        window.InitMainWindow();
        window.closeSplash();
        QVERIFY(!window.isVisible());
        QCOMPARE(window.windowTitle(), "Tevox 1.0.0");
        QVERIFY(!m_shell.calls.isEmpty());
        // The first call must add the icon, already with the tool tip of the failed connection.
        QCOMPARE(
            m_shell.calls.first(),
            qMakePair(TrayNotify::AddIcon, QString("Tevox - DBox konnte nicht erreicht werden.")));
        for (const char* name : {"txtChannelName", "txtEPGTitle", "txtVideoPID", "txtONIDSID",
                                 "txtEPGID", "txtAudioPID"}) {
            // Looked up by object name, so renaming a field in the window makes this check fail.
            auto* field = window.findChild<QLineEdit*>(name);
            QVERIFY2(field && !field->isEnabled(), name);
        }
        QVERIFY(window.findChild<QPlainTextEdit*>("txtMessages")->isReadOnly());
        auto* list = window.findChild<QTreeWidget*>("lvStateMessages");
        QCOMPARE(list->headerItem()->text(0), "Thread");
        QCOMPARE(list->headerItem()->text(1), "Status");
    }

    void trayMenu()
    {
        frmTevoxMain window(settings(32302));
        window.InitMainWindow();
        window.closeSplash();
        QMenu* menu = window.trayMenu();
        QStringList captions;
        for (QAction* action : menu->actions())
            captions << (action->isSeparator() ? "-" : action->text());
        QCOMPARE(captions, QStringList({"&Status anzeigen...", "&Einstellungen...", "-", "&Hilfe",
                                        "-", "&Beenden"}));
        QCOMPARE(menu->defaultAction()->objectName(), "mnuTrayMenuShow");
        QVERIFY(!window.findChild<QAction*>("mnuTrayMenuSetup")->isEnabled());
        QVERIFY(!window.findChild<QAction*>("mnuTrayMenuHelp")->isEnabled());

        // A left click does nothing, a right click opens the menu, a double click the window.
        TrayShell::deliver(m_shell.last, TrayNotify::LeftButtonUp);
        // A menu that must stay closed gives nothing to wait for, so it gets 50 ms in which it
        // could wrongly open.
        QTest::qWait(50);
        QVERIFY(!menu->isVisible());
        TrayShell::deliver(m_shell.last, TrayNotify::RightButtonUp);
        QTRY_VERIFY(menu->isVisible());
        menu->hide();
        TrayShell::deliver(m_shell.last, TrayNotify::LeftButtonDoubleClick);
        QTRY_VERIFY(window.isVisible());
    }

    void closeBoxOnlyHidesAndQuittingRemovesTheIcon()
    {
        // On the heap, because the window must be destroyed before the last check.
        auto* window = new frmTevoxMain(settings(32303));
        window->InitMainWindow();
        window->closeSplash();
        QSignalSpy unloaded(window, &frmTevoxMain::Unloaded);
        window->show();
        // close() returns false because the window refuses to close and hides instead. Unloaded
        // stays silent, as it announces the end of the program.
        QVERIFY(!window->close());
        QVERIFY(!window->isVisible());
        QCOMPARE(unloaded.size(), 0);

        window->findChild<QAction*>("mnuTrayMenuClose")->trigger();
        QCOMPARE(unloaded.size(), 1);
        delete window;
        // Read after the delete, so a removal made in the destructor counts too.
        QCOMPARE(m_shell.calls.last().first, TrayNotify::DeleteIcon);
    }

private:
    RecordingShell m_shell;
};

QTEST_MAIN(TestMainWindow)
#include "TestMainWindow.moc"
