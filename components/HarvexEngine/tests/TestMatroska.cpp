#include "CaptureFixture.h"
#include "WholeProgramme.h"

#include "tools/dboxsim/stream/SyntheticSegment.h"

#include <QFile>
#include <QStandardPaths>
#include <QTest>

namespace {

constexpr int VideoPid = 0x65;
constexpr int Ac3Pid = 0x66;
constexpr int AacPid = 0x67;
constexpr int TeletextPid = 0x68;
constexpr int SubtitlePid = 0x69;
constexpr int Packet = 188;

// An HD channel as the simulator sends it: H.264, AC3 and AAC (several frames in a PES), teletext
// and DVB subtitles, PAT and PMT with the languages.
StreamServerOptions hdChannel()
{
    StreamServerOptions options;
    options.videoCodec = StreamServerOptions::VideoCodec::H264;
    options.width = 640;
    options.height = 360;
    options.videoBitRate = 6000000;
    options.audioTracks = {{Ac3Pid, StreamServerOptions::AudioCodec::Ac3},
                           {AacPid, StreamServerOptions::AudioCodec::Aac}};
    options.teletextPid = TeletextPid;
    options.subtitlePid = SubtitlePid;
    options.languages = {
        {Ac3Pid, "deu"}, {AacPid, "eng"}, {TeletextPid, "deu"}, {SubtitlePid, "deu"}};
    return options;
}

// An SD channel: MPEG-2 video and MPEG audio.
StreamServerOptions sdChannel()
{
    StreamServerOptions options;
    options.languages = {{Ac3Pid, "deu"}};
    return options;
}

// Joined in the middle of a GOP, as a live stream is.
QByteArray joined(const QByteArray& stream)
{
    return stream.mid(stream.size() / 10 / Packet * Packet);
}

std::optional<Recorded> recordMatroska(const QByteArray& stream, const QString& folder,
                                       int videoPid, const QList<int>& audioPids,
                                       std::int16_t splitMb,
                                       const std::function<void()>& whileRunning = {})
{
    return recordWhole(
        stream,
        [&](HarvexCapture& capture, const QString& address, IHarvexProcessCallback* callback) {
            return capture.startMatroska(address, videoPid, audioPids, folder + "/Film.mkv",
                                         splitMb, callback);
        },
        whileRunning);
}

// Play time of the decoded frames of each stream: video at 25 frames a second, AC3 1536, AAC
// 1024 and MPEG audio 1152 samples a frame at 48 kHz.
double secondsOf(const QString& codec, int frames)
{
    if (codec == "h264" || codec == "mpeg2video")
        return frames / 25.0;
    if (codec == "ac3")
        return frames * 1536 / 48000.0;
    if (codec == "aac")
        return frames * 1024 / 48000.0;
    return frames * 1152 / 48000.0;
}

} // namespace

class TestMatroska : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void recordsEveryStream_data();
    void recordsEveryStream();
    void fileOfARunningRecordingPlays();

private:
    QByteArray m_hd;
    QByteArray m_sd;
};

void TestMatroska::initTestCase()
{
    if (QStandardPaths::findExecutable("ffprobe").isEmpty())
        QSKIP("ffprobe is not installed");
    m_hd = synthesizeSegment(hdChannel());
    m_sd = synthesizeSegment(sdChannel());
    QVERIFY(!m_hd.isEmpty() && !m_sd.isEmpty());
}

void TestMatroska::recordsEveryStream_data()
{
    QTest::addColumn<bool>("hd");
    QTest::addColumn<int>("videoPid");
    QTest::addColumn<int>("splitMb");
    QTest::addColumn<QStringList>("codecs");
    QTest::addColumn<QStringList>("languages");
    const QStringList hdCodecs{"h264", "ac3", "aac", "dvb_subtitle"};
    const QStringList hdLanguages{"", "deu", "eng", "deu"};
    QTest::newRow("HD channel") << true << VideoPid << 0 << hdCodecs << hdLanguages;
    QTest::newRow("HD channel in parts of 1 MB")
        << true << VideoPid << 1 << hdCodecs << hdLanguages;
    QTest::newRow("SD channel") << false << VideoPid << 0 << QStringList{"mpeg2video", "mp2"}
                                << QStringList{"", "deu"};
    // The programme's picture stays out when only its sound is asked for.
    QTest::newRow("HD channel's sound") << true << 0 << 0 << hdCodecs.mid(1) << hdLanguages.mid(1);
}

// Every part holds the picture, every sound track with its language and the subtitles, begins
// with a key frame and plays as long as the stream it holds; teletext is named as left out.
void TestMatroska::recordsEveryStream()
{
    QFETCH(bool, hd);
    QFETCH(int, videoPid);
    QFETCH(int, splitMb);
    QFETCH(QStringList, codecs);
    QFETCH(QStringList, languages);
    QTemporaryDir folder;
    const QList<int> audioPids = hd ? QList<int>{Ac3Pid, AacPid} : QList<int>{Ac3Pid};
    const std::optional<Recorded> recorded = recordMatroska(
        joined(hd ? m_hd : m_sd), folder.path(), videoPid, audioPids, std::int16_t(splitMb));
    QVERIFY(recorded);
    const QString messages = recorded->messages.join('\n');
    const QStringList files = recorded->result.files;
    QVERIFY2(files.value(0) == folder.filePath("Film[01].mkv"), qPrintable(messages));
    QCOMPARE(files.size() > 1, splitMb > 0);
    QCOMPARE(recorded->messages.filter("Teletext wird nicht aufgenommen").size(), hd ? 1 : 0);
    QCOMPARE(recorded->messages.filter("Keine Daten").size(), 0);

    double seconds = 0;
    qint64 bytes = 0;
    for (const QString& file : files) {
        const StreamInfo info = streamsOf(file);
        QCOMPARE(info.codecs, codecs);
        QCOMPARE(info.languages, languages);
        QVERIFY2(videoPid == 0 || startsWithKeyFrame(file), qPrintable(file));
        const Probe found = probe(file);
        QVERIFY2(found.errors.isEmpty(), qPrintable(found.errors));
        // Each stream plays as long as the part, to a frame or two of sound.
        for (int stream = 0; stream < found.codecs.size(); ++stream) {
            if (found.codecs[stream] == "dvb_subtitle")
                continue;
            const double played = secondsOf(found.codecs[stream], found.frames[stream]);
            QVERIFY2(qAbs(played - found.duration) < 0.3,
                     qPrintable(QString("%1 in %2: %3 s of %4 s")
                                    .arg(found.codecs[stream], file)
                                    .arg(played)
                                    .arg(found.duration)));
        }
        seconds += found.duration;
        bytes += QFileInfo(file).size();
    }
    QCOMPARE(recorded->result.bytesWritten, bytes);
    // 4.3 s sent (a stream's last frame may reach a little further), from the first random
    // access point on.
    QVERIFY2(seconds > 2.5 && seconds < 4.8, qPrintable(QString::number(seconds)));
    QVERIFY2(qAbs(recorded->result.playSeconds() - seconds) < 0.5 * files.size(),
             qPrintable(QString("%1 s of %2 s").arg(recorded->result.playSeconds()).arg(seconds)));
    // The summary names what is in the file.
    QCOMPARE(recorded->result.streams.size(), codecs.size());
    QCOMPARE(recorded->result.streams.filter("Teletext").size(), 0);
}

// A copy of the file while the recording runs (as Tevox leaves it when it is killed) opens with
// every stream and decodes to its end: only the cluster cut off is missing.
void TestMatroska::fileOfARunningRecordingPlays()
{
    QTemporaryDir folder;
    const QString copy = folder.filePath("copy.mkv");
    const std::optional<Recorded> recorded =
        recordMatroska(joined(m_hd), folder.path(), VideoPid, {Ac3Pid, AacPid}, 0, [&] {
            const QString part = folder.filePath("Film[01].mkv");
            QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(part).size() > 256 * 1024, 10000);
            QVERIFY(QFile::copy(part, copy));
        });
    QVERIFY(recorded);
    const Probe copied = probe(copy);
    QCOMPARE(copied.codecs, (QStringList{"h264", "ac3", "aac", "dvb_subtitle"}));
    QVERIFY2(copied.errors.isEmpty() || copied.errors.endsWith("File ended prematurely"),
             qPrintable(copied.errors));
    QCOMPARE(copied.errors.count('\n'), 0);
    const Probe whole = probe(recorded->result.files.value(0));
    QVERIFY2(
        copied.frames.value(0) >= 10 && copied.frames.value(0) < whole.frames.value(0),
        qPrintable(
            QString("%1 of %2 pictures").arg(copied.frames.value(0)).arg(whole.frames.value(0))));
}

QTEST_GUILESS_MAIN(TestMatroska)
#include "TestMatroska.moc"
