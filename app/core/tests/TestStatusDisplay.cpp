/*
 * Feeds a StatusDisplay with events and checks what arrives in a FakeStatusView: tray pictures,
 * tooltips, notifications, messages and thread rows. Events come through a real clsTevoxEngine, by
 * its methods or by emitting its signals, and through direct calls of ShowConnectionState. Channel
 * and title of a running recording stand in the engine's StreamInfo under the keys 1 and 2 and
 * must be set before Streaming is shown; the end of a recording takes its title from the
 * RecordingResult. Each test builds its own Fixture, so the lists of the view start afresh.
 */
#include "FakeStatusView.h"
#include "app/core/status/StatusDisplay.h"

#include <QTest>

// Needed before the table of endNoticeByFaults uses both types as columns.
Q_DECLARE_METATYPE(RecordingResult)
Q_DECLARE_METATYPE(StatusView::Notice)

using namespace TevoxEngine10;

namespace {

// A recording of 10 s and 2 MB in one file that ended.
RecordingResult ended(const QString& title)
{
    RecordingResult result;
    result.title = title;
    result.channel = "Das Erste";
    // 10 seconds in ticks, shown as 0:00:10. The 2,000,000 bytes below are shown as 2,0 MB, with a
    // million bytes to the MB.
    result.capture.playTicks = 10 * CaptureResult::TicksPerSecond;
    result.capture.bytesWritten = 2 * 1000 * 1000;
    result.capture.files = QStringList{"/aufnahmen/" + title + "[01].m2p"};
    return result;
}

} // namespace

class TestStatusDisplay : public QObject
{
    Q_OBJECT

private:
    struct Fixture
    {
        // The engine is built by its own initialiser after display, so it is connected in the body
        // and not in the list. Init gives it the settings before the display gets to see it.
        Fixture() : settings(std::make_shared<clsZedParameterBag>()), display(settings, view)
        {
            settings->setSItem("DBoxIPAdress", "192.0.2.7");
            engine->Init(settings);
            display.setEngine(engine);
        }
        // The order of these members matters: settings and view go into the constructor of display
        // and must be built before it.
        std::shared_ptr<clsZedParameterBag> settings;
        FakeStatusView view;
        StatusDisplay display;
        std::shared_ptr<clsTevoxEngine> engine = std::make_shared<clsTevoxEngine>();
    };

private slots:
    void trayPerState_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QString>("toolTip");
        // The states are passed as plain numbers: 1 is connected, 2 disconnected and 3 streaming.
        QTest::newRow("connected") << 1 << ""
                                   << "Connected"
                                   << "Tevox - verbunden mit 192.0.2.7";
        QTest::newRow("disconnected") << 2 << ""
                                      << "Disconnected"
                                      << "Tevox - DBox konnte nicht erreicht werden.";
        QTest::newRow("streaming") << 3 << "Tagesschau"
                                   << "Streaming"
                                   << "Tevox - Tagesschau von Das Erste wird aufgenommen.";
        // An empty title leaves two blanks before the word von; the tooltip is made all the same.
        QTest::newRow("streaming, empty title") << 3 << ""
                                                << "Streaming"
                                                << "Tevox -  von Das Erste wird aufgenommen.";
    }
    void trayPerState()
    {
        QFETCH(int, state);
        QFETCH(QString, title);
        QFETCH(QString, picture);
        QFETCH(QString, toolTip);
        Fixture f;
        f.engine->StreamInfo()->setSItem("1", "Das Erste");
        f.engine->StreamInfo()->setSItem("2", title);
        f.display.ShowConnectionState(state);
        QCOMPARE(f.view.trayStates.size(), 1);
        QCOMPARE(f.view.trayStates[0].first, picture);
        QCOMPARE(f.view.trayStates[0].second, toolTip);
    }

    void otherStatesChangeNothing()
    {
        Fixture f;
        // The neighbours of the range 1 to 3 and a negative number: none of them may touch the
        // tray.
        for (int state : {0, 4, -1})
            f.display.ShowConnectionState(state);
        QVERIFY(f.view.trayStates.isEmpty());
    }

    void refreshShowsNewMessagesAndLatestStates()
    {
        Fixture f;
        f.engine->OnMessage("verbunden");
        f.engine->OnStateChange("Netz", "verbindet");
        f.engine->OnStateChange("Schreiber", "wartet");
        // The second report of Netz replaces its text and moves it behind Schreiber, so there are
        // two rows and not three.
        f.engine->OnStateChange("Netz", "liest");
        f.display.RefreshMessages();
        f.display.RefreshStateList();
        // Just the end is compared, which leaves open what the line has before the message.
        QVERIFY(f.view.messages.endsWith(" verbunden\r\n"));
        // Rows follow the bag's key order, where a name reported again moved to the end.
        QCOMPARE(f.view.threadRows.size(), 2);
        QCOMPARE(f.view.threadRows[0], qMakePair(QString("Schreiber"), QString("wartet")));
        QCOMPARE(f.view.threadRows[1], qMakePair(QString("Netz"), QString("liest")));

        // Nothing new: the messages box stays as it is; a new thread adds a row at the end.
        const QString before = f.view.messages;
        f.engine->OnStateChange("Datei", "Teil 1");
        f.display.RefreshMessages();
        f.display.RefreshStateList();
        QCOMPARE(f.view.messages, before);
        // 3 and not 5: refreshing again does not repeat the rows that are already shown.
        QCOMPARE(f.view.threadRows.size(), 3);
        QCOMPARE(f.view.threadRows.last().first, "Datei");
        QCOMPARE(f.view.threadRows.first().first, "Schreiber");
    }

    void recordingIsAnnouncedFromStartToEnd()
    {
        Fixture f;
        f.engine->StreamInfo()->setSItem("1", "Das Erste");
        f.engine->StreamInfo()->setSItem("2", "Tagesschau");
        // Being connected is no reason for a notification. The start is announced by the change to
        // Streaming, and just once although Streaming is reported twice.
        f.display.ShowConnectionState(Connected);
        QVERIFY(f.view.notifications.isEmpty());
        f.display.ShowConnectionState(Streaming);
        f.display.ShowConnectionState(Streaming);
        QVERIFY(f.display.recording());
        QCOMPARE(f.view.notifications, (QList<QPair<QString, QString>>{
                                           {"Aufnahme gestartet", "Tagesschau von Das Erste"}}));

        // The engine's problem: tray picture, tooltip and one notification per new text.
        emit f.engine->RecordingProblem("Aufnahme gestört: keine Daten vom Receiver");
        // The same text again: the number of notifications goes from 1 to 2, not to 3.
        emit f.engine->RecordingProblem("Aufnahme gestört: keine Daten vom Receiver");
        QCOMPARE(f.view.trayStates.last(),
                 qMakePair(QString("Problem"),
                           QString("Tevox - Aufnahme gestört: keine Daten vom Receiver")));
        QCOMPARE(f.view.notifications.size(), 2);
        QCOMPARE(f.view.notices, (QList<StatusView::Notice>{StatusView::Notice::Information,
                                                            StatusView::Notice::Warning}));
        QCOMPARE(f.view.notifications.last(),
                 qMakePair(QString("Problem bei der Aufnahme"),
                           QString("Aufnahme gestört: keine Daten vom Receiver")));
        // An empty text ends the problem. The tray goes back to Streaming without a notification,
        // so the count after the end is 3: start, problem, end.
        emit f.engine->RecordingProblem("");
        QCOMPARE(f.view.trayStates.last().first, "Streaming");

        // The end names the programme of its result, with the capture's figures.
        f.engine->StreamInfo()->setSItem("2", "");
        emit f.engine->RecordingFinished(ended("Tagesschau"));
        f.display.ShowConnectionState(Connected);
        QVERIFY(!f.display.recording());
        QCOMPARE(f.view.notifications.size(), 3);
        QCOMPARE(f.view.notifications.last().first, "Aufnahme beendet");
        QVERIFY(f.view.notifications.last().second.startsWith("Tagesschau von Das Erste – "));
    }

    // A record command during a recording: the engine ends the first (its result) and then
    // announces Streaming for the next one.
    void recordingReplacedByTheNextIsAnnouncedAsTwo()
    {
        Fixture f;
        // Does what a record command leads to: channel and title first, then Streaming.
        const auto record = [&](const QString& title) {
            f.engine->StreamInfo()->setSItem("1", "Das Erste");
            f.engine->StreamInfo()->setSItem("2", title);
            f.display.ShowConnectionState(Streaming);
        };
        record("Tagesschau");
        record("Tagesschau"); // announced again, same recording
        // The result closes the first recording, so the next Streaming counts as a new start and
        // not as a repeat.
        emit f.engine->RecordingFinished(ended("Tagesschau"));
        record("Wetter");
        emit f.engine->RecordingFinished(ended("Wetter"));
        // The end was announced with the result; going back to Connected adds nothing.
        f.display.ShowConnectionState(Connected);

        // Both results come from ended() with the same figures, so the two end texts differ in the
        // title alone.
        const QString figures =
            " – 0:00:10, 2,0 MB in 1 Datei. Kontinuitätsfehler: 0, Datenmüll: 0 "
            "Bytes, Verbindungsabbrüche: 0";
        QCOMPARE(f.view.notifications,
                 (QList<QPair<QString, QString>>{
                     {"Aufnahme gestartet", "Tagesschau von Das Erste"},
                     {"Aufnahme beendet", "Tagesschau von Das Erste" + figures},
                     {"Aufnahme gestartet", "Wetter von Das Erste"},
                     {"Aufnahme beendet", "Wetter von Das Erste" + figures}}));
    }

    // The notification's balance is made from the capture's numbers.
    void endNotificationFromTheFigures()
    {
        Fixture f;
        RecordingResult result = ended("Tagesschau");
        // The 3 errors under PID 101 must appear as the total in the text. No start was shown
        // before; the end is announced all the same.
        result.capture.continuityErrorsByPid = {{101, 3}};
        emit f.engine->RecordingFinished(result);
        QCOMPARE(f.view.notifications.last().second,
                 "Tagesschau von Das Erste – 0:00:10, 2,0 MB in 1 Datei. Kontinuitätsfehler: 3, "
                 "Datenmüll: 0 Bytes, Verbindungsabbrüche: 0");
    }

    // A recording the capture counted faults in, or could not write, ends with a warning.
    void endNoticeByFaults_data()
    {
        QTest::addColumn<RecordingResult>("result");
        QTest::addColumn<StatusView::Notice>("notice");
        // Each row below copies this result and changes one field of the capture, so a different
        // notice can be put down to that field.
        const RecordingResult clean = ended("Tagesschau");
        QTest::newRow("clean") << clean << StatusView::Notice::Information;
        RecordingResult lost = clean;
        // The errors count across the PIDs: 0 and 21 make 21, so the PID without errors does not
        // hide the other.
        lost.capture.continuityErrorsByPid = {{101, 0}, {102, 21}};
        QTest::newRow("continuity errors") << lost << StatusView::Notice::Warning;
        RecordingResult interrupted = clean;
        interrupted.capture.interruptions = 1;
        QTest::newRow("interruption") << interrupted << StatusView::Notice::Warning;
        RecordingResult unwritten = clean;
        unwritten.capture.writeFailed = true;
        QTest::newRow("write failed") << unwritten << StatusView::Notice::Warning;
        // Dropped packets are no fault the summary counts.
        RecordingResult dropped = clean;
        dropped.capture.transportErrorPackets = 7;
        QTest::newRow("transport errors") << dropped << StatusView::Notice::Information;
    }
    void endNoticeByFaults()
    {
        QFETCH(RecordingResult, result);
        QFETCH(StatusView::Notice, notice);
        Fixture f;
        emit f.engine->RecordingFinished(result);
        QCOMPARE(f.view.notifications.size(), 1);
        QCOMPARE(f.view.notifications.last().first, "Aufnahme beendet");
        QCOMPARE(f.view.notices.last(), notice);
    }

    // 10 s without data is a warning; data that comes again is said once, and so is the next
    // stall.
    void stallAndDataAgain()
    {
        Fixture f;
        f.engine->StreamInfo()->setSItem("1", "Das Erste");
        f.engine->StreamInfo()->setSItem("2", "Tagesschau");
        f.display.ShowConnectionState(Streaming);
        // true stands for data arriving, false for none. The first true follows no stall and says
        // nothing; false warns, true reports data again, the repeated true is silent and the last
        // false warns anew. With the start this makes four notifications.
        f.engine->OnDataFlow(true);
        f.engine->OnDataFlow(false);
        f.engine->OnDataFlow(true);
        f.engine->OnDataFlow(true);
        f.engine->OnDataFlow(false);
        QCOMPARE(f.view.notifications,
                 (QList<QPair<QString, QString>>{
                     {"Aufnahme gestartet", "Tagesschau von Das Erste"},
                     {"Problem bei der Aufnahme", "Aufnahme gestört: keine Daten vom Receiver"},
                     {"Aufnahme läuft wieder",
                      "Tagesschau von Das Erste: Daten vom Receiver kommen wieder"},
                     {"Problem bei der Aufnahme", "Aufnahme gestört: keine Daten vom Receiver"}}));
        QCOMPARE(f.view.notices, (QList<StatusView::Notice>{StatusView::Notice::Information,
                                                            StatusView::Notice::Warning,
                                                            StatusView::Notice::Information,
                                                            StatusView::Notice::Warning}));
        QCOMPARE(f.view.trayStates.last().first, "Problem");
    }

    void aReplacedEngineNoLongerReports()
    {
        Fixture f;
        // The old engine still lives and can emit, so an empty tray list shows that setEngine cut
        // its connection to the display.
        const auto old = f.engine;
        f.display.setEngine(std::make_shared<clsTevoxEngine>());
        emit old->RecordingProblem("Aufnahme gestört: keine Daten vom Receiver");
        QVERIFY(f.view.trayStates.isEmpty());
    }

    void timerRefreshesEvery1500ms()
    {
        Fixture f;
        f.display.setRefreshEnabled(true);
        f.engine->OnMessage("eins");
        // Runs the event loop until the text shows up. The limit of 2500 ms leaves 1000 ms beyond
        // the interval for a slow machine.
        QTRY_VERIFY_WITH_TIMEOUT(f.view.messages.contains("eins"), 2500);
        f.display.setRefreshEnabled(false);
        f.engine->OnMessage("zwei");
        // Longer than one interval of 1500 ms, so a timer still running would have fetched the
        // second message by now.
        QTest::qWait(1700);
        QVERIFY(!f.view.messages.contains("zwei"));
    }
};

// Defines main, so this test is a program of its own and cannot be linked with another file that
// does the same.
QTEST_GUILESS_MAIN(TestStatusDisplay)
#include "TestStatusDisplay.moc"
