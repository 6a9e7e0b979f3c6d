#include "FakeStatusView.h"
#include "TevoxEngine/TevoxSettings.h"
#include "app/core/status/FreeSpaceWatch.h"

#include <QTest>

using namespace TevoxEngine10;

namespace {

constexpr qint64 GB = 1000LL * 1000 * 1000;

// A file system whose free bytes and clock the test sets, as a recording fills it.
struct Fixture
{
    Fixture()
        : settings(std::make_shared<clsZedParameterBag>()), display(settings, view),
          watch(
              settings, display, [this] { return written; },
              [this](const QString& folder) -> std::optional<qint64> {
                  asked = folder;
                  return bytes;
              },
              [this] { return nowMs; })
    {
        settings->setSItem(settingName(Setting::TevoxGrabPath), "/srv/aufnahmen/");
        settings->setSItem(settingName(Setting::DBoxIPAdress), "192.168.0.10");
        display.ShowConnectionState(Connected);
    }

    // The recording writes `megabytes` within `seconds`, then the watch looks.
    void record(qint64 megabytes, qint64 seconds)
    {
        *bytes -= megabytes * 1000 * 1000;
        written += megabytes * 1000 * 1000;
        nowMs += seconds * 1000;
        watch.check();
    }

    std::shared_ptr<clsZedParameterBag> settings;
    FakeStatusView view;
    StatusDisplay display;
    std::optional<qint64> bytes = 100 * GB;
    qint64 nowMs = 0;
    qint64 written = 0; // by the recordings
    QString asked;
    FreeSpaceWatch watch;
};

} // namespace

class TestFreeSpaceWatch : public QObject
{
    Q_OBJECT

private slots:
    // Shown at once; the rate, and with it how long the room lasts, once a recording has
    // written for a while; the last rate counts between recordings.
    void figuresFollowTheRecording()
    {
        Fixture f;
        f.watch.start();
        QCOMPARE(f.asked, "/srv/aufnahmen/");
        QCOMPARE(f.view.freeSpace, "100,0 GB");
        f.watch.followState(Streaming);
        f.record(1, 1);
        QCOMPARE(f.view.freeSpace, "100,0 GB"); // too soon to tell a rate
        f.record(999, 59);                      // 1 GB per minute in all
        QCOMPARE(f.view.freeSpace, "99,0 GB, noch 1 h");
        f.watch.followState(Connected);
        f.record(0, 3600);
        QCOMPARE(f.view.freeSpace, "99,0 GB, noch 1 h");
        // An hour later the next recording starts with that rate, not with one spread over the
        // pause.
        f.watch.followState(Streaming);
        f.record(1, 1);
        QCOMPARE(f.view.freeSpace, "99,0 GB, noch 1 h");
        QCOMPARE(f.view.trayStates.last().first, "Connected");
        QVERIFY(f.view.messages.isEmpty());
    }

    // Below 2 GB: "Problem" with one notification, and a message at a recording's start, which
    // goes on; room again clears it.
    void lowSpaceIsAProblem()
    {
        Fixture f;
        f.bytes = GB + GB / 2;
        f.watch.start();
        QCOMPARE(f.view.trayStates.last(),
                 qMakePair(QString("Problem"), QString("Tevox - Wenig Platz: 1,5 GB")));
        f.record(100, 10);
        QCOMPARE(f.view.notifications, QList({qMakePair(QString("Wenig Speicherplatz"),
                                                        QString("Wenig Platz: 1,5 GB"))}));
        f.watch.followState(Streaming);
        QCOMPARE(f.view.messages,
                 "Wenig Platz im Aufnahmeordner: 1,4 GB. Die Aufnahme läuft trotzdem.\r\n");
        f.bytes = 50 * GB;
        f.watch.check();
        QCOMPARE(f.view.trayStates.last().first, "Connected");
    }

    // Plenty of bytes, but at the rate measured they last less than 30 minutes.
    void shortTimeIsAProblem()
    {
        Fixture f;
        f.bytes = 3 * GB;
        f.watch.start();
        f.watch.followState(Streaming);
        QVERIFY(f.view.messages.isEmpty());
        f.record(600, 6); // 100 MB/s
        QCOMPARE(f.view.trayStates.last().second, "Tevox - Wenig Platz: 2,4 GB, noch 0 min");
        QCOMPARE(f.view.notifications.size(), 1);
        // The next recording starts with the rate known: it is told at once.
        f.watch.followState(Connected);
        f.watch.followState(Streaming);
        QVERIFY(f.view.messages.startsWith("Wenig Platz im Aufnahmeordner: 2,4 GB, noch 0 min."));
    }

    // A folder whose file system cannot be read shows nothing and is no problem.
    void unreadable()
    {
        Fixture f;
        f.bytes = std::nullopt;
        f.watch.start();
        QCOMPARE(f.view.freeSpace, QString());
        QCOMPARE(f.view.trayStates.last().first, "Connected");
    }
};

QTEST_GUILESS_MAIN(TestFreeSpaceWatch)
#include "TestFreeSpaceWatch.moc"
