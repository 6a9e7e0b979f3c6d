/*
 * Runs captures against a simulated stream server that stalls, resets, sends garbage, drops
 * packets or falls silent, and checks that the reports, the final result and the recorded file
 * agree. The tests typically let a recording run, cause one fault, wait for the message about it,
 * call Stop() and only then read the totals, since the summary comes with the end of the capture.
 * Messages are matched by their exact German wording, so a changed text breaks a test. ffprobe
 * must be installed, and the disk test also needs the harvexcap program in the folder named by
 * TEVOX_BIN_DIR.
 */
#include "CaptureFixture.h"
#include "tools/dboxsim/support/FreeLoopback.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QTime>

namespace {

// Decoding times only go forward: nothing was written twice.
bool strictlyIncreasing(const QList<double>& times)
{
    for (qsizetype i = 1; i < times.size(); ++i) {
        if (times[i] <= times[i - 1])
            return false;
    }
    // An empty or very short list passes the loop unchecked, so more than 25 times are required,
    // about a second of video at 25 pictures a second.
    return times.size() > 25;
}

// The longest step forward in seconds, 0 for fewer than two times: 1.00, 1.04, 4.04 gives 3.0.
double largestGap(const QList<double>& times)
{
    double gap = 0;
    for (qsizetype i = 1; i < times.size(); ++i)
        gap = std::max(gap, times[i] - times[i - 1]);
    return gap;
}

// The recording plays from start to end without a decoding error.
void verifyPlays(const QString& path, const QStringList& codecs = {"mpeg2video", "mp2"})
{
    // A failing QCOMPARE leaves only this helper: the test is marked as failed, but its remaining
    // lines still run. The codecs are compared in the file's stream order.
    const Probe found = probe(path);
    QCOMPARE(found.errors, QString());
    QCOMPARE(found.codecs, codecs);
}

} // namespace

// Qt Test runs the private slots as tests, except that a slot ending in _data supplies the rows
// for the test of the same name.
class TestCaptureFaults : public QObject
{
    Q_OBJECT

private slots:
    void stallReconnectsWithGrowingDelay();
    void resetConnectionReconnects();
    void garbageIsSkippedAndCounted();
    void continuityErrorsCountedPerPid();
    void fullDiskEndsTheFileCleanly_data();
    void fullDiskEndsTheFileCleanly();
    void refusingServerIsRetried();
    void silentPidIsToldOnceAndItsReturn();
    void stopDeliversEveryReportFirst_data();
    void stopDeliversEveryReportFirst();
};

void TestCaptureFaults::stallReconnectsWithGrowingDelay()
{
    CaptureRun run(freeLoopbackAddress());
    QVERIFY(run.server);
    // These times are chosen to fit the 3 s stall below: 0.5 s without data ends an attempt, and
    // the waits of 0.2, 0.4 and 0.8 s stay below the 1.6 s limit.
    run.capture.setStallTimeout(500);
    run.capture.setRetryDelays(200, 1600);
    run.capture.setDataFlowTimeout(500);
    QVERIFY(run.recordProgramStream());
    runFor(2000);
    const qsizetype flowsBefore = run.callback.flows.size(); // a slow first connect may count
    run.server->stall(3000);
    // Four connects in all, the first one included. Three attempts of 0.5 s and waits of 0.2, 0.4
    // and 0.8 s add up to 2.9 s, so the fourth connect comes at about the end of the stall.
    QVERIFY(run.callback.waitForMessage("Verbunden mit", 10000, 2 + 2)); // back after the stall
    runFor(1500);
    run.process->Stop();

    // Each attempt into the stall says so and waits twice as long as the one before.
    QVERIFY(run.callback.count("Keine Daten seit 0,5 s") >= 3);
    // Exactly one message for each delay: a connect that brings no data must not set the delay
    // back to 0.2 s.
    QCOMPARE(run.callback.count("Keine Daten seit 0,5 s. Neuer Versuch in 0,2 s"), 1);
    QCOMPARE(run.callback.count("Neuer Versuch in 0,4 s"), 1);
    QCOMPARE(run.callback.count("Neuer Versuch in 0,8 s"), 1);
    verifyPlays(run.firstPart());
    const QList<double> times = videoDecodeTimes(run.firstPart());
    QVERIFY(strictlyIncreasing(times));
    // The stall has to remain as a gap in the file's decoding times, so the pictures after it keep
    // their distance from those before. 2.5 s leaves some room below the 3 s.
    QVERIFY2(largestGap(times) > 2.5, qPrintable(QString::number(largestGap(times))));
    // The engine learns of the gap once, and of its end.
    QCOMPARE(run.callback.flows.mid(flowsBefore), (QList<bool>{false, true}));
    QVERIFY(!run.callback.offThread && !run.callback.overlapping);
}

void TestCaptureFaults::resetConnectionReconnects()
{
    CaptureRun run(freeLoopbackAddress());
    QVERIFY(run.server);
    run.capture.setRetryDelays(200, 1600);
    QVERIFY(run.recordProgramStream());
    runFor(2000);
    run.server->reset();
    // recordProgramStream() has already seen the first of these messages, so the second one is the
    // reconnect.
    QVERIFY(run.callback.waitForMessage("Verbunden mit", 10000, 2));
    runFor(2000);
    run.process->Stop();

    QCOMPARE(run.callback.count("Verbindung unterbrochen: Der Empfänger hat die Verbindung "
                                "beendet. Neuer Versuch in 0,2 s"),
             1);
    QCOMPARE(run.callback.count("Verbindungsabbrüche: 1"), 1);
    QCOMPARE(run.callback.results.value(0).interruptions, 1);
    verifyPlays(run.firstPart());
    QVERIFY(strictlyIncreasing(videoDecodeTimes(run.firstPart())));
}

void TestCaptureFaults::garbageIsSkippedAndCounted()
{
    CaptureRun run(freeLoopbackAddress());
    QVERIFY(run.server);
    QVERIFY(run.recordProgramStream());
    runFor(1500);
    // Comes after 1.5 s of recording, when packets are already flowing: TsResync does not count
    // what it skips before its first lock.
    run.server->injectGarbage(1000);
    QVERIFY(run.callback.waitForMessage("Datenmüll im Strom: 1000 Bytes übersprungen"));
    runFor(1500);
    run.process->Stop();

    // The message sent during the recording says "Datenmüll im Strom", so this fragment finds only
    // the total.
    QCOMPARE(run.callback.count("Datenmüll: 1000 Bytes"), 1);
    QCOMPARE(run.callback.results.value(0).garbageBytes, 1000);
    // Skipped garbage must not be taken for lost packets as well.
    QCOMPARE(run.callback.count("Kontinuitätsfehler: 0,"), 1);
    verifyPlays(run.firstPart());
}

void TestCaptureFaults::continuityErrorsCountedPerPid()
{
    CaptureRun run(freeLoopbackAddress());
    QVERIFY(run.server);
    QVERIFY(run.recordProgramStream());
    runFor(1500);
    // 0x65 and 0x66 are 101 and 102, the video and audio PIDs that recordProgramStream() records
    // by default.
    run.server->dropPackets(0x65, 3);
    run.server->dropPackets(0x66, 2);
    runFor(3000);
    run.process->Stop();

    // The errors of a PID may be spread over several messages, so their numbers are added up. An
    // error told twice in this form would turn 3 into 6.
    QCOMPARE(run.callback.sum("PID 0x0065: (\\d+)"), 3);
    QCOMPARE(run.callback.sum("PID 0x0066: (\\d+)"), 2);
    // 3 + 2 over both PIDs. The comma closes the number, so 50 would not match.
    QCOMPARE(run.callback.count("Kontinuitätsfehler: 5,"), 1);
    QCOMPARE(run.callback.results.value(0).continuityErrorsByPid,
             (QList<std::pair<int, qint64>>{{0x65, 3}, {0x66, 2}}));
    verifyPlays(run.firstPart());
    QVERIFY(strictlyIncreasing(videoDecodeTimes(run.firstPart())));
}

void TestCaptureFaults::fullDiskEndsTheFileCleanly_data()
{
    QTest::addColumn<QStringList>("arguments");
    // `failing` is the file that hits the limit. `goingOn` is the one that must still be written
    // afterwards, empty where the format has a single file and writing therefore stops.
    QTest::addColumn<QString>("failing");
    QTest::addColumn<QString>("goingOn");

    QTest::newRow("program stream") << QStringList{"--ps", "Film.m2p"} << "Film[01].m2p"
                                    << "";
    // Each stream has its own file here, so the limit stops the video while the audio, still below
    // it, goes on.
    QTest::newRow("elementary streams") << QStringList{"--es", "Film.m2v,Film.m2a"} << "Film.m2v"
                                        << "Film.m2a";
    QTest::newRow("transport stream") << QStringList{"--ts", "Film.ts"} << "Film[01].ts"
                                      << "";
}

void TestCaptureFaults::fullDiskEndsTheFileCleanly()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, failing);
    QFETCH(QString, goingOn);

    // The capture runs in a child whose files may not grow beyond the limit: a full disk.
    constexpr qint64 Limit = 400000;
    // Lends only its server, address and folder; its own capture is never started.
    CaptureRun run(freeLoopbackAddress());
    QVERIFY(run.server);
    QProcess child;
    child.setWorkingDirectory(run.dir.path());
    // The child works in the temporary folder, so the plain file names in `arguments` end up there
    // and come back unchanged in its output.
    child.start(qEnvironmentVariable("TEVOX_BIN_DIR") + "/harvexcap",
                QStringList{"--address", run.address, "--video-pid", "101", "--audio-pids", "102",
                            "--seconds", "4", "--data-flow-timeout", "500", "--file-size-limit",
                            QString::number(Limit)} +
                    arguments);
    QVERIFY(child.waitForFinished(60000));
    const QString output = QString::fromUtf8(child.readAllStandardOutput());
    // A write error is reported in the output and does not make the program fail.
    QCOMPARE(child.exitCode(), 0);

    // The size limit is an ordinary write error (SIGXFSZ is ignored), told in German.
    QVERIFY2(output.contains("M Schreibfehler in " + failing + ": Datei zu groß (EFBIG)"),
             qPrintable(output));
    // Comparing the two truth values checks both cases: the state must appear when the only file
    // has failed and must be missing while another file goes on.
    QVERIFY(output.contains("S Schreiben: Angehalten: Schreibfehler") == goingOn.isEmpty());
    // Receiving ends on purpose: the engine is not told that the receiver sends nothing.
    QVERIFY2(!output.split('\n').contains("D 0"), qPrintable(output));
    const qint64 size = QFileInfo(run.path(failing)).size();
    QVERIFY(size > 0 && size <= Limit);
    // The result says whether writing stopped, and counts what is on disk.
    const QStringList files =
        goingOn.isEmpty() ? QStringList{failing} : QStringList{failing, goingOn};
    const qint64 bytes = size + (goingOn.isEmpty() ? 0 : QFileInfo(run.path(goingOn)).size());
    // For elementary streams the line is "R 0", the sum of both sizes and "Film.m2v,Film.m2a";
    // with a single file it starts with "R 1". The line breaks in the pattern make it match a
    // whole line.
    QVERIFY2(output.contains(QString("\nR %1 %2 %3\n")
                                 .arg(goingOn.isEmpty() ? 1 : 0)
                                 .arg(bytes)
                                 .arg(files.join(','))),
             qPrintable(output));
    // 400000 is no multiple of 188, as 2127 packets make 399876 bytes. A file filled right up to
    // the limit would end inside a packet and fail here.
    if (failing.endsWith(".ts")) {
        // Whole packets. (The B-pictures that lead an open GOP are kept as sent, and a decoder
        // warns of them: no decoding test.)
        QCOMPARE(size % 188, 0);
        QCOMPARE(probe(run.path(failing)).codecs, (QStringList{"mpeg2video", "mp2"}));
    } else if (goingOn.isEmpty()) {
        verifyPlays(run.path(failing)); // ends after a whole picture
    } else {
        verifyPlays(run.path(failing), {"mpeg2video"});
        // The other file goes on.
        QVERIFY(!output.contains("M Schreibfehler in " + goingOn));
        // The size shows that audio was really written, as a file left nearly empty at the video's
        // failure would be smaller.
        QVERIFY(QFileInfo(run.path(goingOn)).size() > 50000);
        verifyPlays(run.path(goingOn), {"mp2"});
    }
}

void TestCaptureFaults::refusingServerIsRetried()
{
    // Nothing listens at first: the capture keeps trying and records once the server is there.
    QTemporaryDir dir;
    // Declared before the capture and the process, so it outlives both.
    RecordingCallback callback;
    HarvexCapture capture;
    capture.setRetryDelays(200, 400);
    capture.setDataFlowTimeout(1000);
    const QString address = freeLoopbackAddress();
    auto process = capture.StartProgramStream(address, CaptureRun::VideoPid, Variant("102"),
                                              dir.filePath("Film.m2p"), 0, &callback);
    QVERIFY(callback.waitForMessage("Verbindung zu " + address +
                                    ":31339 fehlgeschlagen: Verbindung "
                                    "abgelehnt. Neuer Versuch in 0,2 s"));
    // The delay doubles from 0.2 to 0.4 s and then stays at its limit, so the same text has to
    // come twice.
    QVERIFY(callback.waitForMessage("Neuer Versuch in 0,4 s", 5000, 2));
    // The server may start only after the missing data has been reported; otherwise the list
    // compared at the end would lack its `false`.
    QVERIFY(QTest::qWaitFor([&] { return !callback.flows.isEmpty(); }, 5000));
    const auto server = startServer(address);
    QVERIFY(server);
    QVERIFY(callback.waitForMessage("Verbunden mit", 5000));
    runFor(2000);
    process->Stop();
    // Failed attempts before the first connection are not interruptions.
    QCOMPARE(callback.count("Verbindungsabbrüche: 0"), 1);
    QCOMPARE(callback.results.value(0).interruptions, 0);
    verifyPlays(dir.filePath("Film[01].m2p"));
    // No connection from the start is no data as well.
    QCOMPARE(callback.flows, (QList<bool>{false, true}));
}

void TestCaptureFaults::silentPidIsToldOnceAndItsReturn()
{
    CaptureRun run(freeLoopbackAddress());
    QVERIFY(run.server);
    QVERIFY(run.recordProgramStream());
    // Bytes in the file show that recording has begun before one PID is silenced.
    QVERIFY(QTest::qWaitFor([&] { return QFileInfo(run.firstPart()).size() > 0; }, 10000));
    const QTime silenceStart = QTime::currentTime();
    run.server->silencePid(0x66, 7000);
    QVERIFY(run.callback.waitForMessage("Keine Daten mehr auf PID 0x0066 seit ", 10000));
    QVERIFY(run.callback.waitForMessage("Wieder Daten auf PID 0x0066", 10000));
    run.process->Stop();

    QCOMPARE(run.callback.count("Keine Daten mehr auf PID"), 1);
    QCOMPARE(run.callback.count("Wieder Daten auf PID"), 1);
    const QRegularExpression since("seit (\\d\\d:\\d\\d:\\d\\d)$");
    const QRegularExpressionMatch match =
        since.match(run.callback.messages.filter("Keine Daten mehr auf PID").value(0));
    QVERIFY(match.hasMatch());
    // The message must name the time when the data stopped, not the later moment when this was
    // noticed. For a silence begun at 12:00:05, 12:00:03 to 12:00:06 is accepted.
    const int offset = silenceStart.secsTo(QTime::fromString(match.captured(1), "HH:mm:ss"));
    QVERIFY2(offset >= -2 && offset <= 1, qPrintable(QString::number(offset)));
    // The rest of the stream flowed all along.
    QVERIFY(run.callback.flows.isEmpty());
    // The silent audio PID must not lead to continuity errors on the video PID.
    QVERIFY2(run.callback.sum("PID 0x0065: (\\d+)") == 0,
             qPrintable(run.callback.messages.join('\n')));
    verifyPlays(run.firstPart());
}

void TestCaptureFaults::stopDeliversEveryReportFirst_data()
{
    QTest::addColumn<bool>("serving");
    QTest::addColumn<QString>("waitFor");

    // An empty `waitFor` stops the capture right after its start, perhaps before it has connected.
    QTest::newRow("at once") << true << "";
    QTest::newRow("while recording") << true << "Verbunden mit";
    QTest::newRow("while retrying") << false << "fehlgeschlagen";
}

// The engine writes a recording's log right after Stop: by then every report of that capture has
// reached the callback, the summary the last message and the result the last report, and nothing
// comes later.
void TestCaptureFaults::stopDeliversEveryReportFirst()
{
    QFETCH(bool, serving);
    QFETCH(QString, waitFor);

    QTemporaryDir dir;
    const QString address = freeLoopbackAddress();
    const auto server = serving ? startServer(address) : nullptr;
    // A missing server is an error only in the rows that ask for one.
    QVERIFY(server || !serving);
    RecordingCallback callback;
    HarvexCapture capture;
    capture.setRetryDelays(200, 400);
    auto process = capture.StartProgramStream(address, CaptureRun::VideoPid, Variant("102"),
                                              dir.filePath("Film.m2p"), 0, &callback);
    if (!waitFor.isEmpty())
        QVERIFY(callback.waitForMessage(waitFor));
    if (server) {
        // Garbage just before the stop: its message, if it came in time, precedes the summary.
        server->injectGarbage(777);
    }
    process->Stop();

    // The event loop does not run between Stop() and these copies, so a report still queued at
    // this point would be missing from them.
    const QStringList atStop = callback.messages;
    const qsizetype statesAtStop = callback.states.size();
    QVERIFY(!atStop.isEmpty());
    QVERIFY2(atStop.last().startsWith("Aufnahme beendet: "), qPrintable(atStop.join('\n')));
    QCOMPARE(callback.count("Aufnahme beendet: "), 1);
    QCOMPARE(callback.results.size(), 1);
    // Equal counts mean that the result came after the last message.
    QCOMPARE(callback.messagesBeforeResult, atStop.size());
    // Whether the garbage arrived before the stop is left to chance, so the sums are compared with
    // each other and not with 777. If it came too late, both are 0.
    QCOMPARE(callback.sum("Datenmüll im Strom: (\\d+) Bytes"),
             callback.sum("Datenmüll: (\\d+) Bytes"));
    QCOMPARE(callback.sum("Datenmüll im Strom: (\\d+) Bytes"),
             callback.results.first().garbageBytes);
    QVERIFY(std::any_of(callback.states.cbegin(), callback.states.cend(), [](const auto& state) {
        return state.name == "Schreiben" && state.text.startsWith("Beendet");
    }));
    QVERIFY(!callback.offThread && !callback.overlapping);
    // Destroying the process and then running the event loop gives late reports their chance to
    // arrive; the lists must not have grown.
    process.reset();
    runFor(300);
    QCOMPARE(callback.messages, atStop);
    QCOMPARE(callback.states.size(), statesAtStop);
    QCOMPARE(callback.results.size(), 1);
}

// Provides a QCoreApplication without a GUI, which the event loop and the thread check in
// RecordingCallback rely on.
QTEST_GUILESS_MAIN(TestCaptureFaults)
#include "TestCaptureFaults.moc"
