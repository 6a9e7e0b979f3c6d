/*
 * Records from a simulated receiver on a loopback address and judges the engine by what it leaves:
 * files in a temporary grab folder, ffprobe's findings, signals and messages. Each test builds a
 * Fixture, which starts the receiver, hands the engine its settings and remembers the last
 * finished recording. The engine is then driven through GrabStart, a wait that keeps the event
 * loop turning, and GrabStop. Messages fetched along the way gather in one string, so a test can
 * compare what was shown with what the log file holds. ffprobe has to be installed for the
 * playback checks.
 */
#include "FakeClock.h"
#include "RecordingNotifier.h"
#include "TevoxEngine/RecordingNames.h"
#include "TevoxEngine/clsTevoxEngine.h"
#include "ZedBasicObjects/ComError.h"
#include "tools/dboxsim/support/DboxSimProcess.h"
#include "tools/dboxsim/support/FreeLoopback.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace TevoxEngine10;

namespace {

// Both ports are fixed, so fixtures differ by address: the constructor asks for a loopback address
// for these two.
constexpr quint16 HttpPort = 8080;
constexpr quint16 StreamPort = 31339;

// Tests edit this text by plain replacement and expect its title and channel in file names. A
// changed title, PID or closing tag here would turn those replacements into no-ops without any
// error.
const char* RecordCommand =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<neutrino commandversion=\"1\">\n"
    "\t<record command=\"record\">\n\t\t<channelname>Das Erste</channelname>\n"
    "\t\t<epgtitle>Tagesschau</epgtitle>\n\t\t<id>44d00016dca</id>\n"
    "\t\t<epgid>309903955495366031</epgid>\n\t\t<mode>1</mode>\n\t\t<videopid>101</videopid>\n"
    "\t\t<audiopids selected=\"102\">\n\t\t\t<audio pid=\"102\" name=\"Deutsch\"/>\n"
    "\t\t</audiopids>\n\t</record>\n</neutrino>\n";

// The defaults describe a probe that found nothing. If ffprobe cannot be started, errors stays
// empty as well, next to no codecs and a duration of 0.
struct Probe
{
    QStringList codecs;
    double duration = 0;
    QString errors;
};

// What ffprobe finds in a recording, errors included.
Probe probe(const QString& path)
{
    QProcess ffprobe;
    // With "-v error" the error output stays empty unless something is wrong, and "nw=1" drops the
    // section wrappers, so each value arrives as a plain key=value line.
    ffprobe.start("ffprobe", {"-v", "error", "-show_entries", "stream=codec_name:format=duration",
                              "-of", "default=nw=1", path});
    ffprobe.waitForFinished(30000);
    Probe result;
    result.errors = QString::fromUtf8(ffprobe.readAllStandardError());
    for (const QString& line : QString::fromUtf8(ffprobe.readAllStandardOutput()).split('\n')) {
        if (line.startsWith("codec_name="))
            result.codecs << line.mid(11);
        else if (line.startsWith("duration="))
            result.duration = line.mid(9).toDouble();
    }
    return result;
}

// A file that cannot be opened gives the same empty array as an empty file.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The record command with another title.
QString recordCommand(const QString& title)
{
    // The angle brackets in the pattern limit the change to the element's text. The title goes in
    // unescaped, so it must hold no XML special characters.
    return QString(RecordCommand).replace(">Tagesschau<", ">" + title + "<");
}

// Empty pieces are dropped, so last() is the last written line even when the file ends with a line
// break. A missing file gives an empty list, on which last() must not be called.
QStringList logLines(const QString& path)
{
    return QString::fromUtf8(contents(path)).split("\r\n", Qt::SkipEmptyParts);
}

} // namespace

class TestEngineRecording : public QObject
{
    Q_OBJECT

private:
    // Members are destroyed in reverse order, so the engine goes while the grab folder and the
    // receiver still exist. The lambda connected in the constructor keeps this pointer, so the
    // fixture has to stay where it was built.
    struct Fixture
    {
        explicit Fixture(int streamType, int splitMb = 0, const QStringList& options = {})
            : receiver(freeLoopbackAddress({HttpPort, StreamPort}), HttpPort),
              settings(std::make_shared<clsZedParameterBag>())
        {
            // The result is only stored, because a constructor cannot fail a test; the tests check
            // it first. Extra options follow the standard ones.
            started = receiver.start(QStringList{"--stream", "--httpdversion", "2", "--info2",
                                                 QString::fromUtf8("Wetter für Sie")} +
                                     options);
            settings->setSItem("DBoxIPAdress", receiver.receiverAddress());
            settings->setSItem("TevoxGrabPath", grab.path() + "/");
            // The tests use 0 for separate video and audio files, 1 for a program stream, 2 for a
            // transport stream, 3 for Matroska and 4 as a value the engine must refuse.
            settings->setNItem("HarvexEngineStreamType", static_cast<qint16>(streamType));
            settings->setNItem("HarvexEngineSplitFile", static_cast<qint16>(splitMb));
            settings->setNItem("TevoxGrabEPG", 1);
            settings->setNItem("TevoxWriteLog", 1);
            settings->setSItem("TevoxSyncTime", "0");
            // The engine gets the shared bag, not a private set of values, so tests can change a
            // setting between two recordings and expect the next GrabStart to follow it.
            engine.Init(settings);
            // Without a context object the lambda runs right at the emit, needing no event loop,
            // so a test can read the result straight after stop().
            QObject::connect(&engine, &clsTevoxEngine::RecordingFinished,
                             [this](const RecordingResult& result) { ended = result; });
        }

        // The summary of the recording that ended last, as the engine hands it out.
        QString lastSummary()
        {
            // Messages not fetched yet are added first, since the summary may still be waiting in
            // the engine. The search runs from the end, so an earlier recording's summary is
            // passed over; the cut leaves out whatever precedes the summary on its line. Without a
            // summary the result is a null string.
            messages += engine.Messages();
            const qsizetype at = messages.lastIndexOf("Aufnahme beendet: ");
            return at < 0 ? QString() : messages.mid(at, messages.indexOf("\r\n", at) - at);
        }

        // Lets the recording run while the status window would fetch messages.
        void runFor(double seconds)
        {
            QElapsedTimer clock;
            clock.start();
            // qWait() processes events, which a plain sleep would hold up. The time is checked
            // only between waits of 250 ms, so the run overshoots a little: runFor(1) takes about
            // four rounds.
            while (clock.elapsed() < seconds * 1000) {
                QTest::qWait(250);
                messages += engine.Messages();
            }
        }

        void stop()
        {
            // Messages are fetched once more after the stop, because the summary only appears with
            // it.
            engine.GrabStop();
            messages += engine.Messages();
        }

        // Records for about `seconds`; the seconds from record start to stop.
        double record(double seconds, const QString& command = RecordCommand)
        {
            // The clock covers starting and stopping too, so the result is somewhat more than the
            // seconds asked for. Comparisons with a file's duration use this measured time, with a
            // tolerance.
            QElapsedTimer clock;
            clock.start();
            engine.GrabStart(command);
            runFor(seconds);
            stop();
            return clock.elapsed() / 1000.0;
        }

        // Reads the engine's file table by member constant. Some tests use the key text directly:
        // "1" program stream, "2" audio, "3" video, "4" log, "5" EPG text.
        QString file(int member) const { return engine.FileSystemInfo()->sItem(tableKey(member)); }

        // Sorting by name puts the numbered parts in order, so the first entry is the part marked
        // [01].
        QStringList files(const QString& pattern) const
        {
            QStringList paths;
            for (const QString& name :
                 QDir(grab.path()).entryList({pattern}, QDir::Files, QDir::Name))
                paths << grab.path() + "/" + name;
            return paths;
        }

        DboxSimProcess receiver;
        bool started = false;
        QTemporaryDir grab;
        std::shared_ptr<clsZedParameterBag> settings;
        clsTevoxEngine engine;
        // Never cleared, so counts taken from it cover the whole test, over several recordings.
        QString messages;
        // Empty until a recording has finished. A test can reset it to show that a later stop
        // finishes nothing.
        std::optional<RecordingResult> ended;
    };

private slots:
    // Qt Test calls this before each test function and each data row, so both fakes are in place
    // before a fixture builds its engine.
    void init()
    {
        m_notices = RecordingNotifier::install();
        FakeClock::install();
    }

    void programStreamPlaysAndEpgTextIsWritten()
    {
        Fixture f(1);
        QVERIFY2(f.started, qPrintable(f.receiver.errorString()));
        const double recorded = f.record(5);

        // The table holds the name without a part number, while the file on disk carries one, as
        // in ")[01].m2p". The recording is therefore looked up in the folder, not opened under
        // this name.
        const QString m2p = f.engine.FileSystemInfo()->sItem("1");
        QVERIFY(m2p.endsWith(").m2p"));
        QCOMPARE(f.files("*.m2p").size(), 1);
        const Probe part = probe(f.files("*.m2p").first());
        QCOMPARE(part.errors, QString());
        QCOMPARE(part.codecs, QStringList({"mpeg2video", "mp2"}));
        // For a measured 5.3 s, a file between 4.3 s and 6.3 s passes.
        QVERIFY2(qAbs(part.duration - recorded) < 1.0,
                 qPrintable(QString("%1 s of %2 s").arg(part.duration).arg(recorded)));

        // Compared as bytes, which pins down UTF-8 and CRLF line ends as well as the wording. The
        // description is the text the fixture gave the simulator with "--info2".
        QCOMPARE(contents(f.engine.FileSystemInfo()->sItem("5")),
                 QByteArray("Titel: Tagesschau\r\n\r\n\r\nGenre: Nachrichten\r\n\r\n\r\n"
                            "Beschreibung: Wetter f\xc3\xbcr Sie\r\n\r\n\r\n"));
        QVERIFY(!f.engine.StateMessages()->bEmpty());
        QVERIFY(m_notices->isEmpty());
    }

    void splitPartsEachPlay()
    {
        Fixture f(1, 1);
        QVERIFY(f.started);
        // Eight seconds have to bring more than the split size of 1, or there would be no second
        // part to test.
        f.record(8);
        const QStringList parts = f.files("*.m2p");
        QVERIFY2(parts.size() >= 2, qPrintable(parts.join(", ")));
        QVERIFY(parts[0].endsWith(")[01].m2p"));
        for (const QString& part : parts) {
            // Each part is probed by itself, so one that needed data from the part before it would
            // show up here.
            const Probe found = probe(part);
            QVERIFY2(found.errors.isEmpty(), qPrintable(part + ": " + found.errors));
            QVERIFY2(found.codecs.contains("mpeg2video"), qPrintable(part));
        }
    }

    void elementaryStreamsDecode()
    {
        Fixture f(0);
        QVERIFY(f.started);
        f.record(4);
        // Video and audio lie in separate files without a common container, so codecs and errors
        // are checked but no duration.
        const Probe video = probe(f.engine.FileSystemInfo()->sItem("3"));
        const Probe audio = probe(f.engine.FileSystemInfo()->sItem("2"));
        QCOMPARE(video.codecs, QStringList{"mpeg2video"});
        QCOMPARE(audio.codecs, QStringList{"mp2"});
        QVERIFY(video.errors.isEmpty() && audio.errors.isEmpty());
    }

    void transportStreamAndMatroskaPlay_data()
    {
        QTest::addColumn<int>("streamType");
        QTest::addColumn<QString>("ending");
        QTest::newRow("transport stream") << 2 << "ts";
        QTest::newRow("Matroska") << 3 << "mkv";
    }

    // Stream type 2: the programme's packets in a transport stream that plays; 3: Matroska, here
    // of an SD programme (MPEG-2 video, MPEG audio). Named as the program stream's parts are; the
    // recording's files are its parts and no program stream.
    void transportStreamAndMatroskaPlay()
    {
        QFETCH(int, streamType);
        QFETCH(QString, ending);
        Fixture f(streamType);
        QVERIFY(f.started);
        const double recorded = f.record(4);
        const QStringList parts = f.files("*." + ending);
        QCOMPARE(parts.size(), 1);
        // The part number is there even though splitting is off.
        QVERIFY(parts[0].endsWith(")[01]." + ending));
        QCOMPARE(f.files("*.m2p"), QStringList());
        // (The B-pictures that lead an open GOP are kept as sent: a decoder warns of them. The
        // programme lists its streams again.)
        const Probe found = probe(parts[0]);
        QStringList codecs = found.codecs;
        codecs.removeDuplicates();
        QCOMPARE(codecs, QStringList({"mpeg2video", "mp2"}));
        // The tolerance is 1.5 s here, wider than the 1 s used for the program stream.
        QVERIFY2(qAbs(found.duration - recorded) < 1.5,
                 qPrintable(QString("%1 s of %2 s").arg(found.duration).arg(recorded)));
        QVERIFY(f.ended);
        // The engine's own list must match the folder's, order included.
        QCOMPARE(f.ended->writtenFiles(), parts);
        QCOMPARE(f.ended->files.programStream, QString());
        QVERIFY(f.ended->capture.playSeconds() > 1.0);
    }

    // Two recordings of the same programme in the same minute: nothing recorded before is lost,
    // and each log holds its own lines, its own summary last, and nothing of the other.
    void twoRecordingsKeepTheirOwnLogs()
    {
        Fixture f(1);
        QVERIFY(f.started);
        f.record(2);
        // Names and summary are taken now, because the next recording replaces the table entries
        // and lastSummary() finds only the newest.
        const QString firstLog = f.engine.FileSystemInfo()->sItem("4");
        const QString firstSummary = f.lastSummary();
        const QString firstPart = HarvexCapture::partPath(f.engine.FileSystemInfo()->sItem("1"), 1);
        const QByteArray firstVideo = contents(firstPart);
        // Between recordings, e.g. from connecting: shown, but part of no recording's log.
        f.engine.OnMessage("zwischen den Aufnahmen");
        f.record(2);
        const QString secondLog = f.engine.FileSystemInfo()->sItem("4");
        QVERIFY(secondLog != firstLog);
        QVERIFY(f.engine.FileSystemInfo()->sItem("1") != firstPart);
        QCOMPARE(f.files("*.m2p").size(), 2);
        // Reading the first part again shows that the second recording neither replaced nor
        // extended it.
        QCOMPARE(contents(firstPart), firstVideo);

        const QStringList first = logLines(firstLog);
        const QStringList second = logLines(secondLog);
        QVERIFY2(first.last().endsWith(" " + firstSummary), qPrintable(first.join('|')));
        QVERIFY2(second.last().endsWith(" " + f.lastSummary()), qPrintable(second.join('|')));
        QVERIFY(firstSummary.startsWith("Aufnahme beendet: "));
        for (const QStringList& log : {first, second})
            QCOMPARE(log.filter(" Aufnahme beendet: ").size(), 1);
        for (const QString& line : first)
            QVERIFY2(!second.contains(line), qPrintable(line));
        QCOMPARE(second.filter("zwischen den Aufnahmen").size(), 0);
        // Together with the check above: the message reached the fetched messages exactly once and
        // the second log not at all.
        QCOMPARE(f.messages.count(" zwischen den Aufnahmen\r\n"), 1);
        // The summary is still handed out after the stop, for the status window.
        QCOMPARE(f.messages.count(" Aufnahme beendet: "), 2);
        // A file for people: UTF-8.
        QVERIFY(contents(firstLog).contains("Kontinuit\xc3\xa4tsfehler"));
    }

    // The table keeps the earlier program stream's name; what this recording wrote is told apart,
    // so the encoder chain never takes the earlier recording for this one.
    void elementaryStreamsAfterAProgramStream()
    {
        Fixture f(1);
        QVERIFY(f.started);
        f.record(1);
        const QString programStream = f.file(M2PFile);
        QCOMPARE(f.ended->files.programStream, programStream);
        // Takes effect with the next recording, since the engine shares this bag.
        f.settings->setNItem("HarvexEngineStreamType", 0);
        f.record(1);
        // The old name is still in the table, so only the finished recording's result tells that
        // no program stream was written this time.
        QCOMPARE(f.file(M2PFile), programStream);
        QVERIFY(f.ended->files.programStream.isEmpty());
        QCOMPARE(f.ended->files.video, f.file(M2VFile));
        QCOMPARE(f.ended->files.log, f.file(LOGFile));
        QVERIFY(QFileInfo(f.file(LOGFile)).size() > 0);
    }

    // The stream is asked for before the EPG text: a slow web server costs nothing of the
    // programme.
    void slowEpgAnswerCostsNothingOfTheProgramme()
    {
        Fixture f(1, 0, {"--http-delay", "2500"});
        QVERIFY2(f.started, qPrintable(f.receiver.errorString()));
        const double recorded = f.record(4);
        // value(0) gives an empty path if nothing was recorded, so the test fails at the duration
        // check and not by reading past the list.
        const Probe part = probe(f.files("*.m2p").value(0));
        QVERIFY2(qAbs(part.duration - recorded) < 1.0,
                 qPrintable(QString("%1 s of %2 s").arg(part.duration).arg(recorded)));
        QVERIFY(QFileInfo(f.file(EPGFile)).size() > 0);
    }

    // The record command ends the running recording; when the new capture then cannot start
    // (the grab folder takes no file), the engine is back at Connected and holds no recording,
    // so the next stop ends nothing.
    void failedSecondStartEndsInConnected()
    {
        Fixture f(1);
        QVERIFY(f.started);
        f.engine.GrabStart(RecordCommand);
        f.runFor(1);
        // Connected only after the first recording is running, so the list holds just the changes
        // caused by the failing second start.
        QList<int> states;
        QObject::connect(&f.engine, &clsTevoxEngine::ConnectionStateChanged,
                         [&states](int state) { states << state; });
        f.settings->setSItem("TevoxGrabPath", "/proc/");
        QVERIFY_THROWS_EXCEPTION(ComError, f.engine.GrabStart(recordCommand("Zweite Sendung")));
        QVERIFY(f.ended);
        // The title shows that it was the first recording that ended, before the new one failed.
        QCOMPARE(f.ended->title, "Tagesschau");
        QCOMPARE(states, QList<int>{TevoxEngine10::Connected});
        QCOMPARE(f.engine.ConnectionState(), TevoxEngine10::Connected);
        QVERIFY(!f.engine.recording());

        // Cleared so that a second finish signal from the stop below would be noticed.
        f.ended.reset();
        f.stop();
        QVERIFY(!f.ended);
    }

    // A stream type the capture does not know starts nothing and says which value it is.
    void unknownStreamTypeIsRefused()
    {
        Fixture f(4);
        QVERIFY(f.started);
        QList<int> states;
        QObject::connect(&f.engine, &clsTevoxEngine::ConnectionStateChanged,
                         [&states](int state) { states << state; });
        // Caught by hand because the text of the error matters too. QFAIL is reached only if
        // GrabStart returns normally.
        try {
            f.engine.GrabStart(RecordCommand);
            QFAIL("a recording started");
        } catch (const ComError& error) {
            QVERIFY2(error.description().contains("Streaming-Typ 4"),
                     qPrintable(error.description()));
        }
        // The refusal has to come before anything has happened: no state change, no recording and
        // no file in the folder.
        QCOMPARE(states, QList<int>{});
        QVERIFY(!f.engine.recording());
        QCOMPARE(QDir(f.grab.path()).entryList(QDir::Files), QStringList{});
    }

    // A record command during a recording ends it under its own name, with its log and summary,
    // and says so.
    void recordWhileRecording()
    {
        Fixture f(1);
        QVERIFY(f.started);
        f.engine.GrabStart(RecordCommand);
        f.runFor(2);
        // Read before the second command, which puts the new recording's log name into the table.
        const QString firstLog = f.file(LOGFile);
        f.engine.GrabStart(recordCommand("Zweite Sendung"));
        const QString firstSummary = f.lastSummary();
        QVERIFY2(firstSummary.startsWith("Aufnahme beendet: "), qPrintable(firstSummary));
        const QStringList first = logLines(firstLog);
        // The notice of the new recording belongs to the log it ends and stands before the
        // summary, which stays the last line.
        QCOMPARE(first.filter(" Neue Aufnahme: Tagesschau (Das Erste) beendet").size(), 1);
        QVERIFY2(first.last().endsWith(" " + firstSummary), qPrintable(first.join('|')));
        QCOMPARE(f.engine.StreamInfo()->sItem("2"), "Zweite Sendung");
        QCOMPARE(f.engine.ConnectionState(), TevoxEngine10::Streaming);

        f.runFor(2);
        f.stop();
        QVERIFY(f.file(LOGFile).contains("/Zweite Sendung (Das Erste) ("));
        const QStringList second = logLines(f.file(LOGFile));
        QCOMPARE(second.filter(" Aufnahme beendet: ").size(), 1);
        // The second recording was ended by a plain stop, so its log must not contain the notice.
        QCOMPARE(second.filter("Neue Aufnahme").size(), 0);
        QCOMPARE(f.messages.count(" Neue Aufnahme: Tagesschau (Das Erste) beendet\r\n"), 1);
        const QStringList parts = f.files("*.m2p");
        QCOMPARE(parts.size(), 2);
        for (const QString& part : parts)
            QVERIFY2(probe(part).errors.isEmpty(), qPrintable(part));
    }

    // A command that cannot be used leaves the running recording, its names and its log alone.
    void unusableRecordWhileRecording_data()
    {
        // Each row spoils one spot of an otherwise usable command, so the refusal can only come
        // from that spot.
        QTest::addColumn<QString>("command");
        QTest::newRow("element not closed") << QString(RecordCommand).remove("</epgtitle>");
        QTest::newRow("video PID no number") << QString(RecordCommand).replace(">101<", ">abc<");
        // A PID has 13 bits, so 8191 is the largest possible and 9999 cannot be one.
        QTest::newRow("audio PID out of range")
            << QString(RecordCommand).replace("selected=\"102\"", "selected=\"9999\"");
    }
    void unusableRecordWhileRecording()
    {
        QFETCH(QString, command);
        Fixture f(1);
        QVERIFY(f.started);
        f.engine.GrabStart(RecordCommand);
        f.runFor(1);
        const QString log = f.file(LOGFile);
        // A snapshot of the folder: the refused command must not leave even an empty file behind.
        const QStringList before = f.files("*");
        QVERIFY_THROWS_EXCEPTION(ComError, f.engine.GrabStart(command));
        QCOMPARE(f.files("*"), before);
        QCOMPARE(f.engine.StreamInfo()->sItem("2"), "Tagesschau");
        QCOMPARE(f.engine.ConnectionState(), TevoxEngine10::Streaming);
        // Running on after the refusal shows that the first recording still ends normally, in the
        // same log.
        f.runFor(1);
        f.stop();
        QCOMPARE(f.file(LOGFile), log);
        QCOMPARE(f.files("*.txt").size(), 1);
        QCOMPARE(f.files("*.log"), QStringList{log});
        QVERIFY(logLines(log).last().endsWith(" " + f.lastSummary()));
    }

    // Titles up to the longest a broadcaster sends, and longer: every file fits the file system.
    void longTitlesAreRecorded_data()
    {
        // The first row is already too long for a 255-byte name: 250 letters and " (Das Erste) ("
        // make 264. An umlaut takes two bytes in UTF-8 and these CJK letters three, so the other
        // titles come to 2000 and 3000 bytes.
        QTest::addColumn<QString>("title");
        QTest::newRow("250 letters") << QString(250, u'x');
        QTest::newRow("1000 umlauts") << QString(1000, u'ä');
        QTest::newRow("1000 CJK letters") << QString::fromUtf8("日本語").repeated(334).left(1000);
    }
    void longTitlesAreRecorded()
    {
        QFETCH(QString, title);
        Fixture f(1);
        QVERIFY(f.started);
        f.record(2, recordCommand(title));
        // Only file names are shortened; the stream information keeps the full title.
        QCOMPARE(f.engine.StreamInfo()->sItem("2"), title);
        QCOMPARE(f.files("*.txt").size(), 1);
        QCOMPARE(f.files("*.log").size(), 1);
        QCOMPARE(f.files("*.m2p").size(), 1);
        QVERIFY(QFileInfo(f.files("*.m2p").first()).size() > 0);
        for (const QString& path : f.files("*")) {
            const QString name = QFileInfo(path).fileName();
            // The limit counts bytes, so the name is measured in UTF-8 and not in characters.
            QVERIFY2(name.toUtf8().size() <= 255, qPrintable(name));
        }
    }

    // Links laid with the next names, beforehand or while recording, lead nowhere: every file is
    // made new in the grab folder, under the next free name.
    void linksWithTheNextNamesAreNotFollowed()
    {
        Fixture f(1);
        QVERIFY(f.started);
        QTemporaryDir outside;
        int target = 0;
        const QDateTime now = QDateTime::currentDateTime();
        // The name contains the minute, and the recording may start just after it changes, so
        // links are laid for this minute and the next.
        for (const QDateTime& minute : {now, now.addSecs(60)}) {
            const QString base = RecordingNames::baseName("Tagesschau", "Das Erste", minute);
            for (const QString& name :
                 {base + ").txt", base + ").log", base + ") (2).txt", base + ") (2)[01].m2p"}) {
                // Each link points to its own target that does not exist. Writing through any of
                // them would create a file in the outside folder.
                QVERIFY(QFile::link(outside.path() + "/" + QString::number(++target),
                                    f.grab.path() + "/" + name));
            }
        }
        f.engine.GrabStart(RecordCommand);
        // The log has a planned name by now but no file yet: laying the link succeeds only while
        // nothing exists at that path.
        const QString plannedLog = f.file(LOGFile);
        QVERIFY(QFile::link(outside.path() + "/late", plannedLog));
        f.runFor(2);
        f.stop();

        QCOMPARE(QDir(outside.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList());
        // The plain name and number 2 are taken by links, so the text file gets number 3.
        QVERIFY(f.file(EPGFile).endsWith(") (3).txt"));
        QVERIFY(f.file(LOGFile) != plannedLog);
        for (int member : {EPGFile, LOGFile}) {
            const QFileInfo written(f.file(member));
            // isFile() follows links, so a link to a regular file would pass it; isSymLink() rules
            // that out.
            QVERIFY2(written.isFile() && !written.isSymLink() && written.size() > 0,
                     qPrintable(written.filePath()));
            QCOMPARE(written.absolutePath(), f.grab.path());
        }
        QVERIFY(logLines(f.file(LOGFile)).last().endsWith(" " + f.lastSummary()));
    }

    // A problem the capture reported ends with the recording.
    void problemEndsWithTheRecording()
    {
        Fixture f(1);
        QVERIFY(f.started);
        QSignalSpy problems(&f.engine, &clsTevoxEngine::RecordingProblem);
        f.engine.GrabStart(RecordCommand);
        f.engine.OnDataFlow(false);
        f.stop();
        // The first signal is the report made through OnDataFlow(), the second comes with the stop
        // and carries an empty text, which withdraws the problem.
        QCOMPARE(problems.size(), 2);
        QCOMPARE(problems[1][0].toString(), QString());
    }

    void failedLogWriteIsShownAndStopGoesOn()
    {
        Fixture f(1);
        QVERIFY(f.started);
        f.engine.GrabStart(RecordCommand);
        // Waits for the first bytes on disk, so that the folder is moved under a recording that is
        // really writing.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(HarvexCapture::partPath(f.file(M2PFile), 1)).size() > 0,
                                 10000);
        f.engine.Messages();
        // The grab folder goes away while the recording runs.
        const QString moved = f.grab.path() + "-moved";
        QVERIFY(QDir().rename(f.grab.path(), moved));
        f.engine.GrabStop();
        QCOMPARE(*m_notices, QStringList{"Fehler beim Schreiben der Log-Datei!"});
        QCOMPARE(f.engine.ConnectionState(), TevoxEngine10::Connected);
        // The temporary folder's own cleanup looks for the old path, so the renamed folder is
        // removed here.
        QDir(moved).removeRecursively();
    }

private:
    // Set anew by init() before each test; this class does not delete the list.
    QStringList* m_notices = nullptr;
};

// Provides an application object without a GUI, which qWait() and the signals of the receiver
// process need. The moc include after it is required because the Q_OBJECT class is declared in a
// source file.
QTEST_GUILESS_MAIN(TestEngineRecording)
#include "TestEngineRecording.moc"
