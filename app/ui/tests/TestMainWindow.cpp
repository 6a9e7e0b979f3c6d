/*
 * Runs the main window against a RecordingShell, which takes the place of the notification area
 * and keeps what the window sends to it. init() installs the shell before a test builds its
 * window, and cleanup() takes it out again. A test builds ProgramObjects first and the window on
 * top of it, so the window is destroyed before the objects it uses. It then acts through menu
 * actions, delivered mouse messages or the window's own methods, and reads the outcome from the
 * recorded calls or from child widgets. Those are looked up by object name, so a renamed widget
 * breaks the tests.
 */
#include "app/core/program/ProgramObjects.h"
#include "app/core/settings/FirstStart.h"
#include "app/ui/ProgramHelp.h"
#include "app/ui/frmTevoxMain.h"
#include "components/HelpViewer/HelpWindow.h"
#include "trayicon/TrayShell.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QTreeWidget>

namespace {

// Stands in for the notification area and remembers every call.
class RecordingShell : public TrayShell
{
public:
    // Keeps a call in three forms: message and tip in order, a "title: text" line if the flags
    // mark the balloon fields as valid, and the full data of the latest call. The answer is true,
    // so the window sees each call succeed.
    bool notifyIcon(TrayNotify::Message message, const NotifyIconData& data) override
    {
        calls << qMakePair(message, data.szTip);
        if (data.uFlags & TrayNotify::InfoValid)
            balloons << data.szInfoTitle + ": " + data.szInfo;
        last = data;
        return true;
    }
    void setForegroundWindow(QWidget*) override {}
    bool isAvailable() const override { return available; }

    QList<QPair<TrayNotify::Message, QString>> calls;
    QStringList balloons;
    // Tests hand this back to TrayShell::deliver, so that a mouse message reaches the icon the
    // window registered, and they read the current tip and picture from it.
    NotifyIconData last;
    // Set to false by a test that needs a desktop without a tray, before it builds its window.
    bool available = true;
};

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_config;

    // A command port that is free now, so test runs side by side do not meet.
    static quint16 freePort()
    {
        // Port 0 lets the system choose a free port. The probe's destructor closes the socket on
        // return, which leaves the port to the caller.
        QTcpServer probe;
        probe.listen(QHostAddress::Any, 0);
        return probe.serverPort();
    }

    std::shared_ptr<clsZedParameterBag> settings()
    {
        const quint16 port = freePort();
        auto bag = std::make_shared<clsZedParameterBag>();
        // A loopback address keeps connection attempts on this machine.
        bag->setSItem("DBoxIPAdress", "127.0.0.150:1");
        // The item is a signed 16-bit number, so ports above 32767 are stored as negative values
        // with the same bits: 49152 becomes -16384.
        bag->setNItem("DBoxPort", static_cast<qint16>(port));
        bag->setSItem("TevoxSyncTime", "0");
        return bag;
    }

private slots:
    // The registry, and the recent list beside it, in a folder of the test's own.
    void initTestCase()
    {
        QVERIFY(m_config.isValid());
        // This has to be set before a test builds its ProgramObjects. Only the path is given here;
        // the file itself is not created.
        qputenv("TEVOX_REGISTRY", m_config.filePath("registry.ini").toUtf8());
    }

    void init()
    {
        // One shell serves all tests, so its records are emptied and the tray is made available
        // again. The last data stays, which does no harm because tests read it after
        // InitMainWindow.
        TrayShell::install(&m_shell);
        m_shell.calls.clear();
        m_shell.balloons.clear();
        m_shell.available = true;
    }
    void cleanup() { TrayShell::install(nullptr); }

    // No settings file yet: the tray says "noch nicht eingerichtet" and one notification what to
    // set and where; no "Problem", no talk of registry files.
    void aFirstStartSaysWhatToSet()
    {
        // Qt Test runs the slots in the order of their declaration, so this test meets a folder
        // that no other test has written to.
        ProgramObjects objects(settings());
        frmTevoxMain window(objects);
        window.InitMainWindow();
        window.closeSplash();
        QCOMPARE(m_shell.last.szTip, "Tevox - noch nicht eingerichtet");
        QCOMPARE(m_shell.balloons, QStringList("Tevox: " + FirstStart::windowHint()));
        // Looks through all tips since the start, not just the last, because a wrong one that was
        // soon replaced would still have been on show.
        for (const auto& [message, tip] : m_shell.calls)
            QVERIFY2(!tip.contains("lesbar") && !tip.contains("Problem"), qPrintable(tip));
        const QString messages = window.findChild<QPlainTextEdit*>("txtMessages")->toPlainText();
        QVERIFY2(messages.contains(FirstStart::windowHint()), qPrintable(messages));
        QVERIFY2(!messages.contains("HKEY") && !messages.contains("Registrierung"),
                 qPrintable(messages));
        // Starting up must not itself create the settings file, or the next start would no longer
        // count as the first.
        QVERIFY(!QFileInfo::exists(qEnvironmentVariable("TEVOX_REGISTRY")));
    }

    void startUpShowsTheTrayAndHidesTheWindow()
    {
        ProgramObjects objects(settings());
        frmTevoxMain window(objects);
        window.InitMainWindow();
        window.closeSplash();
        QVERIFY(!window.isVisible());
        QVERIFY(!window.findChild<QMenuBar*>());
        QCOMPARE(window.windowTitle(), "Tevox 1.0.0");
        QVERIFY(!m_shell.calls.isEmpty());
        // The icon is added with its tip already in place, not added bare and given a text later.
        QCOMPARE(
            m_shell.calls.first(),
            qMakePair(TrayNotify::AddIcon, QString("Tevox - DBox konnte nicht erreicht werden.")));
        for (const char* name : {"txtChannelName", "txtEPGTitle", "txtVideoPID", "txtONIDSID",
                                 "txtEPGID", "txtAudioPID"}) {
            auto* field = window.findChild<QLineEdit*>(name);
            // Read-only, not disabled: the value is shown in the normal text colour.
            QVERIFY2(field && field->isEnabled() && field->isReadOnly(), name);
            QCOMPARE(field->palette().color(QPalette::Text),
                     window.palette().color(QPalette::ButtonText));
        }
        QVERIFY(window.findChild<QPlainTextEdit*>("txtMessages")->isReadOnly());
        auto* list = window.findChild<QTreeWidget*>("lvStateMessages");
        QCOMPARE(list->headerItem()->text(0), "Thread");
        QCOMPARE(list->headerItem()->text(1), "Status");
    }

    // The free space stands in the window; in the tooltip the state's sentence comes first and
    // whole (up to the 63 characters of the tip field), the free space only in the room left.
    void freeSpaceInWindowAndToolTip_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("tip");
        QTest::newRow("room for the whole line")
            << "Tevox - verbunden mit 192.168.0.10"
            << "Tevox - verbunden mit 192.168.0.10\nFrei: 41,5 GB, noch 41 h";
        // The state has 42 characters. With the whole line the tip would have 67, so the hours are
        // dropped, and 42 + 1 + 13 gives 56.
        QTest::newRow("room for the space alone")
            << "Tevox - DBox konnte nicht erreicht werden."
            << "Tevox - DBox konnte nicht erreicht werden.\nFrei: 41,5 GB";
        // The state has 50 characters. Even the short form would make 50 + 1 + 13 = 64, one too
        // many, so the free space is left out.
        QTest::newRow("no room: the sentence stays whole")
            << "Tevox - Tagesschau von Das Erste wird aufgenommen."
            << "Tevox - Tagesschau von Das Erste wird aufgenommen.";
        // The sentence has 72 characters. The first 60 end after "wird ", which leaves room for
        // "auf".
        QTest::newRow("a sentence beyond the tip field is cut at 63")
            << "Tevox - Die Sendung mit dem langen Titel von Das Erste wird aufgenommen."
            << "Tevox - Die Sendung mit dem langen Titel von Das Erste wird auf";
    }
    void freeSpaceInWindowAndToolTip()
    {
        QFETCH(QString, state);
        QFETCH(QString, tip);
        ProgramObjects objects(settings());
        frmTevoxMain window(objects);
        window.InitMainWindow();
        window.closeSplash();
        // The state is set first, so showFreeSpace has to build the tip anew from the state
        // already shown and send it to the tray.
        window.showTrayState("Connected", state);
        window.showFreeSpace("41,5 GB, noch 41 h");
        QCOMPARE(window.findChild<QLineEdit*>("txtFreeSpace")->text(), "41,5 GB, noch 41 h");
        QCOMPARE(window.findChild<QLabel*>("lblFreeSpace")->text(), "Frei");
        QCOMPARE(m_shell.last.szTip, tip);
        QVERIFY(m_shell.last.szTip.size() <= TrayNotify::TipFieldSize - 1);
    }

    void trayMenu()
    {
        ProgramObjects objects(settings());
        frmTevoxMain window(objects);
        window.InitMainWindow();
        window.closeSplash();
        QMenu* menu = window.findChild<QMenu*>("mnuTrayMenu");
        QStringList captions;
        // The texts are compared with their "&", so the keyboard shortcuts of the entries are
        // checked along with their order.
        for (QAction* action : menu->actions())
            captions << (action->isSeparator() ? "-" : action->text());
        QCOMPARE(captions, QStringList({"&Status anzeigen...", "&Einstellungen...",
                                        "Aufnahmeordner öffnen", "Webseite öffnen",
                                        "Letzte Aufnahmen", "-", "&Hilfe", "-", "&Beenden"}));
        QCOMPARE(menu->defaultAction()->objectName(), "mnuTrayMenuShow");
        QVERIFY(window.findChild<QAction*>("mnuTrayMenuSetup")->isEnabled());
        QVERIFY(window.findChild<QAction*>("mnuTrayMenuHelp")->isEnabled());

        // A right click opens the menu, a double click the window.
        TrayShell::deliver(m_shell.last, TrayNotify::RightButtonUp);
        QTRY_VERIFY(menu->isVisible());
        // The web page is off unless the settings switch it on.
        QVERIFY(!window.findChild<QAction*>("mnuTrayMenuWebPage")->isEnabled());
        menu->hide();
        TrayShell::deliver(m_shell.last, TrayNotify::LeftButtonDoubleClick);
        QTRY_VERIFY(window.isVisible());
    }

    // The list as it stands when the menu opens: a recording deleted meanwhile is gone.
    void recentRecordingsMenu()
    {
        ProgramObjects objects(settings());
        frmTevoxMain window(objects);
        window.InitMainWindow();
        window.closeSplash();
        // An empty file is enough, as the entry depends on the file being there and not on its
        // contents.
        QFile recording(m_config.filePath("Tagesschau[01].m2p"));
        QVERIFY(recording.open(QIODevice::WriteOnly));
        recording.close();
        RecordingResult finished;
        finished.title = "Tagesschau";
        finished.channel = "Das Erste";
        finished.start = QDateTime(QDate(2026, 12, 15), QTime(20, 0));
        finished.durationSeconds = 900;
        // Two errors on one PID are what put "⚠" before the entry and "Kontinuitätsfehler: 2" in
        // its tooltip. The 900 seconds above appear as "15 min".
        finished.capture.continuityErrorsByPid = {{101, 2}};
        finished.capture.files = QStringList{recording.fileName()};
        QCOMPARE(objects.server()->recent().add(finished), QString());

        QMenu* recent = window.findChild<QMenu*>("mnuTrayMenuRecent");
        // Emitting aboutToShow by hand makes the menu refill itself as it would on opening,
        // without a popup on the screen. Disabled entries are marked "(aus)".
        const auto shown = [recent] {
            emit recent->aboutToShow();
            QStringList texts;
            for (QAction* action : recent->actions())
                texts << action->text() + (action->isEnabled() ? "" : " (aus)");
            return texts;
        };
        QCOMPARE(shown(), QStringList{"⚠ Tagesschau – Das Erste, 15.12.2026 20:00, 15 min"});
        QCOMPARE(recent->actions().first()->toolTip(), "Kontinuitätsfehler: 2");
        QVERIFY(recording.remove());
        // With no recording left, the menu holds one disabled placeholder instead of being empty.
        QCOMPARE(shown(), QStringList{"(keine) (aus)"});
    }

    void helpFromTheMenuAndF1_data()
    {
        QTest::addColumn<bool>("byKey");
        QTest::newRow("&Hilfe") << false;
        QTest::newRow("F1") << true;
    }
    void helpFromTheMenuAndF1()
    {
        QFETCH(bool, byKey);
        QTemporaryDir help;
        QFile start(help.filePath("index.html"));
        QVERIFY(start.open(QIODevice::WriteOnly));
        // The title is how the test recognises that the viewer has loaded this page.
        start.write("<html><head><title>Tevox-Hilfe</title></head><body>Start</body></html>");
        start.close();
        goHelp = std::make_unique<HelpViewer>();
        // goHelp is global, so it must be emptied even when a check fails and returns early. The
        // guard stands before the window and after the folder: on leaving, the window goes first,
        // then the viewer, then the help files.
        const auto noHelp = qScopeGuard([] { goHelp.reset(); });
        goHelp->openHelpFile(help.path());
        ProgramObjects objects(settings());
        frmTevoxMain window(objects);
        window.InitMainWindow();
        window.closeSplash();
        if (byKey) {
            window.show();
            // Without an active window no control has the focus, and focusWidget() below would
            // return null.
            QVERIFY(QTest::qWaitForWindowActive(&window));
            // The key goes to a control first: the window still takes it.
            window.findChild<QPlainTextEdit*>("txtMessages")->setFocus();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
        } else {
            window.findChild<QAction*>("mnuTrayMenuHelp")->trigger();
        }
        QVERIFY(goHelp->window() && goHelp->window()->isVisible());
        QCOMPARE(goHelp->window()->findChild<QTextBrowser*>("txtPage")->documentTitle(),
                 "Tevox-Hilfe");
    }

    void statusWindowComesBack_data()
    {
        QTest::addColumn<bool>("minimised");
        QTest::addColumn<quint32>("mouseMessage");
        QTest::newRow("hidden, left click") << false << quint32(TrayNotify::LeftButtonUp);
        QTest::newRow("minimised, left click") << true << quint32(TrayNotify::LeftButtonUp);
        QTest::newRow("minimised, double click")
            << true << quint32(TrayNotify::LeftButtonDoubleClick);
    }
    void statusWindowComesBack()
    {
        QFETCH(bool, minimised);
        QFETCH(quint32, mouseMessage);
        ProgramObjects objects(settings());
        frmTevoxMain window(objects);
        window.InitMainWindow();
        window.closeSplash();
        if (minimised) {
            window.show();
            window.setWindowState(Qt::WindowMinimized);
        }
        TrayShell::deliver(m_shell.last, mouseMessage);
        // Qt counts a minimised window as visible, so both conditions are needed to know that the
        // user can see it.
        QTRY_VERIFY(window.isVisible() && !window.isMinimized());
        QVERIFY(!window.findChild<QMenu*>("mnuTrayMenu")->isVisible());

        // "Status anzeigen..." restores a minimised window too.
        window.setWindowState(Qt::WindowMinimized);
        window.findChild<QAction*>("mnuTrayMenuShow")->trigger();
        QVERIFY(window.isVisible() && !window.isMinimized());
    }

    void withoutTrayTheWindowIsTheWayOut()
    {
        m_shell.available = false;
        ProgramObjects objects(settings());
        frmTevoxMain window(objects);
        window.InitMainWindow();
        window.closeSplash();
        QVERIFY(window.isVisible());
        // The tray's menu itself, its entries reached from a menu bar above the frames.
        auto* bar = window.findChild<QMenuBar*>("mnuMenuBar");
        QVERIFY(bar && bar->isVisible());
        auto* trayMenu = window.findChild<QMenu*>("mnuTrayMenu");
        // The bar holds the tray menu's own action and nothing else, so entries and their states
        // cannot differ between tray and bar.
        QCOMPARE(bar->actions(), QList<QAction*>{trayMenu->menuAction()});
        QVERIFY(trayMenu->findChild<QAction*>("mnuTrayMenuSetup"));
        // Only direct children are taken, because their geometry is in the window's coordinates.
        // bottom() is y + height - 1, so it must stay below the window's height.
        for (auto* box : window.findChildren<QGroupBox*>(Qt::FindDirectChildrenOnly))
            QVERIFY2(box->y() >= bar->height() && box->geometry().bottom() < window.height(),
                     qPrintable(box->objectName()));
        // No balloon without a tray: the notification goes to the desktop's service.
        window.showNotification(StatusView::Notice::Information, "Tevox", "Aufnahme beendet");
        QCOMPARE(m_shell.balloons, QStringList());
        QSignalSpy unloaded(&window, &frmTevoxMain::Unloaded);
        // Closing ends the program here, since a window hidden without a tray could not be brought
        // back. With a tray the same call only hides it.
        window.close();
        QCOMPARE(unloaded.size(), 1);
    }

    void quittingDuringARecordingAsksFirst_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("unloads");
        // The second column is the number of Unloaded signals expected: "Nein" keeps the program
        // running, "Ja" ends it.
        QTest::newRow("Nein") << "&Nein" << 0;
        QTest::newRow("Ja") << "&Ja" << 1;
    }
    void quittingDuringARecordingAsksFirst()
    {
        QFETCH(QString, answer);
        QFETCH(int, unloads);
        ProgramObjects objects(settings());
        frmTevoxMain window(objects);
        window.InitMainWindow();
        window.closeSplash();
        // Puts the window in the state of a running recording without a receiver; quitting asks
        // only then.
        emit goEngine()->ConnectionStateChanged(TevoxEngine10::Streaming);
        QSignalSpy unloaded(&window, &frmTevoxMain::Unloaded);
        QString question;
        // trigger() does not return while the question is open. The timer is therefore started
        // beforehand and fires in the box's own event loop, where it reads the text and clicks the
        // answer. Without a click the test would hang.
        QTimer::singleShot(0, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            question = box->text();
            for (QAbstractButton* button : box->buttons()) {
                if (button->text() == answer)
                    button->click();
            }
        });
        window.findChild<QAction*>("mnuTrayMenuClose")->trigger();
        QCOMPARE(question, "Eine Aufnahme läuft. Trotzdem beenden?");
        QCOMPARE(unloaded.size(), unloads);
    }

    void valuesReadableInTheUsersFont_data()
    {
        QTest::addColumn<int>("pointSize");
        QTest::addColumn<int>("stretch");
        QTest::newRow("small") << 8 << int(QFont::Unstretched);
        QTest::newRow("large") << 16 << int(QFont::Unstretched);
        // Wider letters at the same height: the window does not grow with them.
        QTest::newRow("wide letters") << 9 << int(QFont::Expanded);
    }
    void valuesReadableInTheUsersFont()
    {
        QFETCH(int, pointSize);
        QFETCH(int, stretch);
        const QFont before = QApplication::font();
        QFont userFont = before;
        userFont.setPointSize(pointSize);
        userFont.setStretch(stretch);
        QApplication::setFont(userFont);
        // The font belongs to the whole application, so it is put back even when a check returns
        // early; otherwise later tests would run with it.
        const auto restore = qScopeGuard([&before] { QApplication::setFont(before); });
        ProgramObjects objects(settings());
        frmTevoxMain window(objects);
        window.closeSplash();
        QCOMPARE(window.font().pointSize(), pointSize);

        // Eighteen digits make a value long enough to put the narrow box to the test.
        const QString epgId = "309903955495366031";
        window.showProgramme({"Das Erste", "Tagesschau", epgId, "0085/006e", "0065", "0066"});
        const QString offers = "sendet Aufnahmebefehle, Aufnahme durch Tevox";
        window.showReceiverOffers(offers);
        const auto labels = window.findChildren<QLabel*>();
        for (auto* field : window.findChildren<QLineEdit*>()) {
            const QString name = field->objectName();
            // The whole line of text fits the box's height, and no caption covers the box.
            QVERIFY2(field->height() >= field->fontMetrics().height(), qPrintable(name));
            // Geometries are relative to the parent, so only a caption and a field with the same
            // parent can be compared.
            for (const QLabel* caption : labels)
                QVERIFY2(caption->parentWidget() != field->parentWidget() ||
                             !caption->geometry().intersects(field->geometry()),
                         qPrintable(name + " under " + caption->text()));
            // A value is shown whole or cut with "…" within the box, and whole in the tooltip.
            const QString shown = field->text();
            // An empty field passes as well, its text and tooltip both being empty.
            QVERIFY2(shown == field->toolTip() || shown.endsWith(u'…'), qPrintable(name));
            // The text must fit between the left text margin and the right edge, with 4 pixels to
            // spare.
            QVERIFY2(field->fontMetrics().horizontalAdvance(shown) <=
                         field->width() - field->textMargins().left() - 4,
                     qPrintable(name + ": " + shown));
        }
        QCOMPARE(window.findChild<QLineEdit*>("txtEPGID")->toolTip(), epgId);
        window.clearStatus();
        QCOMPARE(window.findChild<QLineEdit*>("txtEPGID")->toolTip(), QString());
        // What the receiver offers is no part of a recording: a recording's start keeps it.
        QCOMPARE(window.findChild<QLineEdit*>("txtReceiverOffers")->text(), offers);
    }

    void problemHasItsOwnPicture()
    {
        ProgramObjects objects(settings());
        frmTevoxMain window(objects);
        window.InitMainWindow();
        window.closeSplash();
        window.showTrayState("Problem", "Tevox - Port 4000 ist belegt");
        // Pictures are compared pixel by pixel at 16 × 16, because two icon objects can differ and
        // still look the same.
        const QImage problem = m_shell.last.hIcon.pixmap(16, 16).toImage();
        for (const char* other : {"Disconnected", "Connected", "Streaming"}) {
            window.showTrayState(other, "Tevox");
            QVERIFY2(m_shell.last.hIcon.pixmap(16, 16).toImage() != problem, other);
        }
        // A new state changes the icon that is there; it does not add a second one.
        QCOMPARE(m_shell.calls.last().first, TrayNotify::ModifyIcon);
    }

    void closeBoxOnlyHidesAndQuittingRemovesTheIcon()
    {
        ProgramObjects objects(settings());
        // Created with new so that the test can delete it and still look at what its destructor
        // sent to the tray.
        auto* window = new frmTevoxMain(objects);
        window->InitMainWindow();
        window->closeSplash();
        QSignalSpy unloaded(window, &frmTevoxMain::Unloaded);
        window->show();
        // close() returns false because the window refuses the close event, yet it is hidden
        // afterwards. Unloaded stays silent, so the program goes on in the tray.
        QVERIFY(!window->close());
        QVERIFY(!window->isVisible());
        QCOMPARE(unloaded.size(), 0);

        // No recording runs, so quitting from the menu goes through without a question that would
        // block here.
        window->findChild<QAction*>("mnuTrayMenuClose")->trigger();
        QCOMPARE(unloaded.size(), 1);
        // The icon has to be taken away by the time the window is gone, or a dead entry would stay
        // in the notification area.
        delete window;
        QCOMPARE(m_shell.calls.last().first, TrayNotify::DeleteIcon);
    }

private:
    RecordingShell m_shell;
};

QTEST_MAIN(TestMainWindow)
#include "TestMainWindow.moc"
