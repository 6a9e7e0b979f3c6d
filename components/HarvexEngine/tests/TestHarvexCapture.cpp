/*
 * Records from a simulated stream server on a loopback address and judges the capture by the files
 * it leaves and by what its callback received. Apart from the test for existing files, which needs
 * no server, each test builds a CaptureRun, starts a recording, lets it run and ends it before
 * probing the files. The helpers at the top read the start of a file, compare the reported result
 * with the disk and check the spacing of state reports.
 */
#include "CaptureFixture.h"
#include "tools/dboxsim/support/FreeLoopback.h"

#include "ZedBasicObjects/ComError.h"
#include "components/HarvexEngine/CaptureTexts.h"
#include "components/HarvexEngine/HarvexCapture.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using AudioTrack = StreamServerOptions::AudioTrack;
using AudioCodec = StreamServerOptions::AudioCodec;

Q_DECLARE_METATYPE(QList<AudioTrack>)

namespace {

constexpr int VideoPid = CaptureRun::VideoPid;
const AudioTrack Mp2Track{0x66, AudioCodec::Mp2};
const AudioTrack Ac3Track{0x6A, AudioCodec::Ac3};

// A file that can't be opened gives an empty array, so the comparisons in the tests fail instead
// of passing by accident.
QByteArray head(const QString& path, int bytes)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(bytes) : QByteArray();
}

// The payload start of the first video PES of a program stream.
QByteArray firstVideoPayload(const QString& path)
{
    // Only the first 256 KiB are searched, which keeps the check cheap on large recordings; a
    // video PES that starts later counts as not found.
    const QByteArray data = head(path, 256 * 1024);
    const qsizetype pes = data.indexOf(QByteArray("\x00\x00\x01\xE0", 4));
    if (pes < 0 || pes + 9 >= data.size())
        return {};
    // Byte 8 of the PES holds the length of the optional header fields, and the payload follows
    // them. With a length of 10 it starts 19 bytes after the start code. The cast keeps lengths
    // above 127 from turning negative.
    return data.mid(pes + 9 + static_cast<uchar>(data[pes + 8]), 4);
}

// The length is given explicitly because the bytes contain zeros, at which a plain C string would
// end.
const QByteArray SequenceHeader("\x00\x00\x01\xB3", 4);

qint64 totalSize(const QStringList& paths)
{
    qint64 bytes = 0;
    for (const QString& path : paths)
        bytes += QFileInfo(path).size();
    return bytes;
}

// What is wrong with the capture's result, if anything: it comes once, names the files on disk
// with their bytes, and the summary, the message before it, is made from it.
QString resultMismatch(const RecordingCallback& callback, const QStringList& files)
{
    // This check comes first because the code below takes the first result, which must exist.
    if (callback.results.size() != 1)
        return QString("%1 results").arg(callback.results.size());
    const CaptureResult& result = callback.results.first();
    if (result.files != files)
        return "files: " + result.files.join(", ");
    if (result.bytesWritten != totalSize(files))
        return QString("%1 bytes written, %2 on disk")
            .arg(result.bytesWritten)
            .arg(totalSize(files));
    // value() gives an empty string for an index out of range, so a result without any message
    // before it is reported as a summary mismatch.
    const QString summary = callback.messages.value(callback.messagesBeforeResult - 1);
    if (summary != CaptureTexts::summary(result))
        return "summary: " + summary;
    return {};
}

// States of one name come at least a second apart; the closing one may follow sooner.
bool statesThrottled(const RecordingCallback& callback, const QString& name)
{
    QList<qint64> times;
    for (const auto& state : callback.states) {
        if (state.name == name)
            times.append(state.atMs);
    }
    // The loop stops before the last gap, which may be short. With four states it checks the first
    // two gaps and leaves out the third.
    for (qsizetype i = 1; i + 1 < times.size(); ++i) {
        // The limit is 900 ms rather than a full second, to leave room for timer and delivery
        // jitter.
        if (times[i] - times[i - 1] < 900)
            return false;
    }
    // Fewer than three states would leave no gap to check, so they count as a failure and not as
    // throttled.
    return times.size() >= 3;
}

} // namespace

class TestHarvexCapture : public QObject
{
    Q_OBJECT

private slots:
    void programStreamPlays_data();
    void programStreamPlays();
    void splitPartsPlayAlone();
    void elementaryStreamsDecode_data();
    void elementaryStreamsDecode();
    void existingFilesStayUntouched_data();
    void existingFilesStayUntouched();
    void releaseWithoutStopFinishesFiles();
    void stopInsideAPacket();
};

void TestHarvexCapture::programStreamPlays_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QList<AudioTrack>>("tracks");
    QTest::addColumn<int>("videoPid");
    QTest::addColumn<QString>("audioPids");
    QTest::addColumn<QStringList>("codecs");
    QTest::addColumn<QString>("notice");

    // The PIDs to record are passed as decimal text, while the notices show them in hexadecimal:
    // 102 is 0x66 and 106 is 0x6A.
    QTest::newRow("MPEG audio") << freeLoopbackAddress() << QList{Mp2Track} << VideoPid << "102"
                                << QStringList{"mpeg2video", "mp2"} << "PID 0x0066: MPEG-Audio";
    QTest::newRow("AC3") << freeLoopbackAddress() << QList{Ac3Track} << VideoPid << "106"
                         << QStringList{"mpeg2video", "ac3"} << "PID 0x006A: AC3-Audio";
    QTest::newRow("two audio PIDs")
        << freeLoopbackAddress() << QList{Mp2Track, Ac3Track} << VideoPid << "102 106"
        << QStringList{"mpeg2video", "mp2", "ac3"} << "PID 0x0065: MPEG-Video 352x288";
    // The server still sends its audio track here; the empty PID list must keep it out of the
    // file.
    QTest::newRow("no audio PID") << freeLoopbackAddress() << QList{Mp2Track} << VideoPid << ""
                                  << QStringList{"mpeg2video"} << "nur das Bild";
    // Video PID 0 asks for sound alone, so the file must hold a single audio stream.
    QTest::newRow("radio") << freeLoopbackAddress() << QList{Mp2Track} << 0 << "102"
                           << QStringList{"mp2"} << "nur der Ton";
}

void TestHarvexCapture::programStreamPlays()
{
    QFETCH(QString, address);
    QFETCH(QList<AudioTrack>, tracks);
    QFETCH(int, videoPid);
    QFETCH(QString, audioPids);
    QFETCH(QStringList, codecs);
    QFETCH(QString, notice);

    StreamServerOptions options;
    options.audioTracks = tracks;
    CaptureRun run(address, options);
    QVERIFY(run.server);
    QVERIFY(run.recordProgramStream(videoPid, audioPids));
    // The clock starts once the recording has been started, so the time for setting it up does not
    // count towards the expected duration.
    QElapsedTimer recorded;
    recorded.start();
    runFor(5000);
    run.process->Stop();
    const double seconds = recorded.elapsed() / 1000.0;

    const RecordingCallback& callback = run.callback;
    QVERIFY(callback.count(notice) == 1);
    QCOMPARE(callback.count("Aufnahme beendet"), 1);
    QVERIFY(!callback.offThread);
    QVERIFY(!callback.overlapping);
    QVERIFY(statesThrottled(callback, "Empfang"));
    QVERIFY(statesThrottled(callback, "Schreiben"));
    QVERIFY(head(run.firstPart(), 4) == QByteArray("\x00\x00\x01\xBA", 4));
    const Probe found = probe(run.firstPart());
    QCOMPARE(found.errors, QString());
    QCOMPARE(found.codecs, codecs);
    // Half a second of slack covers what lies between the clock and the stream, such as the wait
    // for a usable first picture and the time Stop takes.
    QVERIFY2(
        qAbs(found.duration - seconds) < 0.5,
        qPrintable(QString("%1 s recorded, %2 s in the file").arg(seconds).arg(found.duration)));
    QVERIFY(!QFile::exists(run.path("Film[02].m2p")));
    QCOMPARE(resultMismatch(callback, {run.firstPart()}), QString());
    const CaptureResult& result = callback.results.first();
    QVERIFY(result.bytesWritten > 0);
    // The tolerance is tighter than against the clock, because both values describe the same
    // recorded material.
    QVERIFY2(qAbs(result.playSeconds() - found.duration) < 0.2,
             qPrintable(QString::number(result.playSeconds())));
    QCOMPARE(result.continuityErrors(), 0);
    // There is one counter for each recorded PID, even when it found no errors, so the list is as
    // long as the list of codecs.
    QCOMPARE(result.continuityErrorsByPid.size(), codecs.size());
    QVERIFY(!result.writeFailed);
}

void TestHarvexCapture::splitPartsPlayAlone()
{
    StreamServerOptions options;
    // At 4 Mbit/s a part of 1 MiB fills in about two seconds, so three parts come well within the
    // 20 seconds allowed below.
    options.videoBitRate = 4000000;
    CaptureRun run(freeLoopbackAddress(), options);
    QVERIFY(run.server);
    QVERIFY(run.recordProgramStream(CaptureRun::VideoPid, "102", 1));
    // Once the third part is created, the two before it have reached their split size, so at least
    // two part changes can be examined.
    QVERIFY(run.callback.waitForMessage("Datei angelegt: " + run.path("Film[03].m2p"), 20000));
    run.process->Stop();

    QStringList parts;
    // Parts are numbered from 1 without gaps, so the first missing file ends the list.
    for (int part = 1; QFile::exists(HarvexCapture::partPath(run.path("Film.m2p"), part)); ++part)
        parts.append(HarvexCapture::partPath(run.path("Film.m2p"), part));
    QVERIFY(parts.size() >= 3);
    // The parts follow each other picture by picture: nothing lost, nothing twice.
    QList<double> firstAndLast;
    // Summed over all parts, to be compared at the end with the time they cover together.
    int pictures = 0;
    for (const QString& part : parts) {
        // Each part starts with a pack header and a system header, its video with a sequence
        // header.
        const QByteArray start = head(part, 18);
        // An MPEG-2 pack header without stuffing is 14 bytes long, so the system header's start
        // code must follow at offset 14. That is why 18 bytes are read.
        QVERIFY(start.startsWith(QByteArray("\x00\x00\x01\xBA", 4)));
        QCOMPARE(start.mid(14, 4), QByteArray("\x00\x00\x01\xBB", 4));
        QCOMPARE(firstVideoPayload(part), SequenceHeader);
        // The last part is left out because Stop ends it at whatever size it has reached.
        if (part != parts.last())
            QVERIFY(QFileInfo(part).size() >= 1024 * 1024);
        const Probe found = probe(part);
        QCOMPARE(found.errors, QString());
        QCOMPARE(found.codecs, (QStringList{"mpeg2video", "mp2"}));
        pictures += found.frames.value(0);
        const QList<double> times = videoDecodeTimes(part);
        QVERIFY(!times.isEmpty());
        // The last entry is still the end of the previous part here, since this part's times are
        // added afterwards. A picture repeated across the split would make the first time equal or
        // earlier and fail.
        QVERIFY(firstAndLast.isEmpty() || times.first() > firstAndLast.last());
        firstAndLast << times.first() << times.last();
    }
    QCOMPARE(resultMismatch(run.callback, parts), QString());
    // Every 40 ms slot between the first and the last timed picture is filled (a last picture
    // may carry no timestamp of its own).
    const int timeSlots = qRound((firstAndLast.last() - firstAndLast.first()) / 0.04) + 1;
    QVERIFY2(pictures == timeSlots || pictures == timeSlots + 1,
             qPrintable(QString("%1 pictures for %2 slots").arg(pictures).arg(timeSlots)));
}

void TestHarvexCapture::elementaryStreamsDecode_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<AudioTrack>("track");
    QTest::addColumn<QString>("audioCodec");

    QTest::newRow("MPEG audio") << freeLoopbackAddress() << Mp2Track << "mp2";
    QTest::newRow("AC3") << freeLoopbackAddress() << Ac3Track << "ac3";
}

void TestHarvexCapture::elementaryStreamsDecode()
{
    QFETCH(QString, address);
    QFETCH(AudioTrack, track);
    QFETCH(QString, audioCodec);

    StreamServerOptions options;
    // The tested track comes first and the other one second, so each row also shows that the
    // second PID is left out.
    options.audioTracks = {track, Mp2Track.pid == track.pid ? Ac3Track : Mp2Track};
    CaptureRun run(address, options);
    QVERIFY(run.server);
    const QString video = run.path("Film.m2v");
    const QString audio = run.path("Film.m2a");
    // Two audio PIDs: elementary streams take the first.
    run.process = run.capture.StartElementaryStreams(
        address, VideoPid, Variant(QString("%1 %2").arg(track.pid).arg(options.audioTracks[1].pid)),
        video, Variant(audio), 0, Variant(false), &run.callback);
    // Waiting for the connection first makes the five seconds below count from a running stream,
    // which the picture count relies on.
    QVERIFY(run.callback.waitForMessage("Verbunden mit"));
    runFor(5000);
    run.process->Stop();

    QCOMPARE(head(video, 4), SequenceHeader);
    const Probe pictures = probe(video);
    QCOMPARE(pictures.errors, QString());
    QCOMPARE(pictures.codecs, QStringList{"mpeg2video"});
    // Five seconds at 25 pictures a second give 125; a deviation of 12 is about half a second.
    QVERIFY2(qAbs(pictures.frames.value(0) - 125) <= 12,
             qPrintable(QString::number(pictures.frames.value(0))));
    const Probe sound = probe(audio);
    QCOMPARE(sound.errors, QString());
    QCOMPARE(sound.codecs, QStringList{audioCodec});
    QVERIFY2(qAbs(sound.duration - 5) < 0.5, qPrintable(QString::number(sound.duration)));
    QCOMPARE(resultMismatch(run.callback, {video, audio}), QString());
    // Exactly two entries are expected, so the second audio PID must not be counted either.
    QCOMPARE(run.callback.results.first().continuityErrorsByPid,
             (QList<std::pair<int, qint64>>{{VideoPid, 0}, {track.pid, 0}}));
}

void TestHarvexCapture::existingFilesStayUntouched_data()
{
    QTest::addColumn<bool>("programStream");
    QTest::addColumn<QString>("existing");
    QTest::addColumn<QString>("notCreated");

    // A program stream has no companion file, so the name of the file that must not appear is
    // empty and that check is skipped.
    QTest::newRow("first part") << true << "Film[01].m2p"
                                << "";
    QTest::newRow("video file") << false << "Film.m2v"
                                << "Film.m2a";
    // The video file must not be left behind when it is the audio file that already exists, so a
    // refused start leaves no half of the pair.
    QTest::newRow("audio file") << false << "Film.m2a"
                                << "Film.m2v";
}

void TestHarvexCapture::existingFilesStayUntouched()
{
    QFETCH(bool, programStream);
    QFETCH(QString, existing);
    QFETCH(QString, notCreated);

    QTemporaryDir dir;
    QFile earlier(dir.filePath(existing));
    QVERIFY(earlier.open(QIODevice::WriteOnly));
    earlier.write("an earlier recording");
    earlier.close();

    RecordingCallback callback;
    HarvexCapture capture;
    // No server is started on this address: the refusal has to come from the start call itself,
    // before any stream is received.
    const QString receiver = freeLoopbackAddress();
    try {
        if (programStream)
            capture.StartProgramStream(receiver, VideoPid, Variant("102"), dir.filePath("Film.m2p"),
                                       0, &callback);
        else
            capture.StartElementaryStreams(
                receiver, VideoPid, Variant("102"), dir.filePath("Film.m2v"),
                Variant(dir.filePath("Film.m2a")), 0, Variant(false), &callback);
        // Reached only when neither start threw, in which case the existing file was not noticed.
        QFAIL("the start went on over an existing file");
    } catch (const ComError& error) {
        QCOMPARE(error.number(), 58L);
        QCOMPARE(error.description(), "Datei existiert bereits: " + dir.filePath(existing));
    }
    // Reading the content back, and not just the size, shows that the file was neither truncated
    // nor overwritten.
    QVERIFY(earlier.open(QIODevice::ReadOnly));
    QCOMPARE(earlier.readAll(), QByteArray("an earlier recording"));
    if (!notCreated.isEmpty())
        QVERIFY(!QFile::exists(dir.filePath(notCreated)));
}

void TestHarvexCapture::releaseWithoutStopFinishesFiles()
{
    CaptureRun run(freeLoopbackAddress());
    QVERIFY(run.server);
    QVERIFY(run.recordProgramStream());
    runFor(3000);
    // Releasing the process without Stop has to end the recording and complete the file by itself.
    run.process.reset();
    // Taken right after the release, so a message arriving during the next 300 ms shows up as a
    // difference.
    const qsizetype reported = run.callback.messages.size();
    runFor(300);
    QCOMPARE(run.callback.messages.size(),
             reported); // the callback may be gone: nothing more comes
    // Unlike after Stop, no result is delivered on release.
    QVERIFY(run.callback.results.isEmpty());

    const Probe found = probe(run.firstPart());
    QCOMPARE(found.errors, QString());
    QCOMPARE(found.codecs, (QStringList{"mpeg2video", "mp2"}));
    QVERIFY2(qAbs(found.duration - 3) < 0.5, qPrintable(QString::number(found.duration)));
}

void TestHarvexCapture::stopInsideAPacket()
{
    CaptureRun run(freeLoopbackAddress());
    QVERIFY(run.server);
    QVERIFY(run.recordProgramStream());
    runFor(2000);
    // The stall outlasts the half second of waiting and the two seconds allowed for Stop, so Stop
    // can't succeed merely because data starts to flow again.
    run.server->stall(5000); // the stream stops halfway through a packet
    runFor(500);
    QElapsedTimer stopping;
    stopping.start();
    run.process->Stop();
    QVERIFY(stopping.elapsed() < 2000);

    // The packet cut off in the middle must not reach the file as damaged data, so the probe has
    // to report no errors.
    const Probe found = probe(run.firstPart());
    QCOMPARE(found.errors, QString());
    QCOMPARE(found.codecs, (QStringList{"mpeg2video", "mp2"}));
    // Two seconds are expected, not two and a half, because nothing new arrives during the stall.
    QVERIFY2(qAbs(found.duration - 2) < 0.5, qPrintable(QString::number(found.duration)));
}

QTEST_GUILESS_MAIN(TestHarvexCapture)
#include "TestHarvexCapture.moc"
