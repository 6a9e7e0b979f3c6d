#include "CaptureFixture.h"
#include "TimingProbe.h"

#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using TimingProbe::Broadcast;

Q_DECLARE_METATYPE(Broadcast)

namespace {

constexpr int VideoPid = 0x65;

struct Served
{
    std::unique_ptr<StreamServer> server;
    QString address;
};

// A stream server on a free loopback address (each test process its own), playing `tsFile` once
// per connection as fast as the capture takes it.
Served serveOnce(const QString& tsFile, double seconds)
{
    StreamServerOptions options;
    options.tsFile = tsFile;
    options.asFastAsPossible = true;
    options.streamSeconds = seconds;
    const int first = 100 + int(QRandomGenerator::global()->bounded(100));
    for (int host = first; host < first + 50; ++host) {
        options.address = QHostAddress(QStringLiteral("127.0.0.%1").arg(host));
        auto server = std::make_unique<StreamServer>(options);
        if (server->start())
            return {std::move(server), options.address.toString()};
    }
    return {};
}

// Records until the server has sent its stream and closed, then stops.
struct Recording
{
    RecordingCallback callback;
    HarvexCapture capture;

    bool programStream(const QString& address, const QString& audioPids, const QString& path)
    {
        capture.setRetryDelays(600000, 600000);
        auto process =
            capture.StartProgramStream(address, VideoPid, Variant(audioPids), path, 0, &callback);
        return finish(*process);
    }
    bool elementaryStreams(const QString& address, const QString& audioPid, const QString& video,
                           const QString& audio)
    {
        capture.setRetryDelays(600000, 600000);
        auto process = capture.StartElementaryStreams(address, VideoPid, Variant(audioPid), video,
                                                      Variant(audio), 0, Variant(false), &callback);
        return finish(*process);
    }
    bool finish(IHarvexProcess& process)
    {
        const bool whole = callback.waitForMessage("Verbindung unterbrochen", 60000);
        process.Stop();
        return whole;
    }
};

QString offsetsOutside(const QList<double>& offsets, double reference, double tolerance)
{
    QStringList outside;
    for (double offset : offsets) {
        if (std::fabs(offset - reference) > tolerance)
            outside.append(QString::number((offset - reference) * 1000, 'f', 2) + " ms");
    }
    return outside.join(", ");
}

} // namespace

class TestCaptureTiming : public QObject
{
    Q_OBJECT

private slots:
    void framesAndSync_data();
    void framesAndSync();

private:
    QTemporaryDir m_dir;
};

void TestCaptureTiming::framesAndSync_data()
{
    QTest::addColumn<Broadcast>("shape");
    QTest::addColumn<QString>("audioPids");
    QTest::addColumn<bool>("audioFromItsStart"); // the audio begins after the first picture

    Broadcast mp2;
    QTest::newRow("MP2, 4 frames a PES, open GOPs") << mp2 << "102" << false;
    Broadcast ac3;
    ac3.audioCodec = "ac3";
    ac3.framesPerPes = 3;
    QTest::newRow("AC3, 3 frames a PES, open GOPs") << ac3 << "102" << false;
    Broadcast closed;
    closed.closedGops = true;
    closed.framesPerPes = 6;
    QTest::newRow("MP2, 6 frames a PES, closed GOPs") << closed << "102" << false;
    Broadcast late;
    late.audioFrom = 1.5;
    QTest::newRow("audio PID silent for 1.5 s") << late << "102" << true;
    Broadcast change;
    change.secondAudioFrom = 3;
    QTest::newRow("audio PID change after 3 s") << change << "102 103" << false;
}

void TestCaptureTiming::framesAndSync()
{
    QFETCH(Broadcast, shape);
    QFETCH(QString, audioPids);
    QFETCH(bool, audioFromItsStart);

    const QString name = QString(QTest::currentDataTag()).replace(QRegularExpression("\\W+"), "_");
    const QString source = m_dir.filePath(name + ".ts");
    const QString made = TimingProbe::makeBroadcast(source, shape);
    QVERIFY2(made.isEmpty(), qPrintable(made));
    // Each recording gets the programme once, less its last half second (the loop's seam).
    const double sent = shape.seconds - 0.5;
    const double frameSeconds = shape.audioCodec == "ac3" ? 0.032 : 0.024;
    const QList<double> sourceOffsets = TimingProbe::avOffsets(source, source, false);
    QVERIFY(!sourceOffsets.isEmpty());
    const double sourceOffset = sourceOffsets.first();

    // Program stream: every frame at its source time, video and audio on one shift.
    {
        const Served served = serveOnce(source, sent);
        QVERIFY(served.server);
        Recording recording;
        const QString path = m_dir.filePath(name + ".m2p");
        QVERIFY(recording.programStream(served.address, audioPids, path));
        const QString part = HarvexCapture::partPath(path, 1);

        // The first picture written is the first one shown.
        const QList<double> pictures = TimingProbe::packetTimes(part, "v");
        QVERIFY(!pictures.isEmpty());
        for (double time : pictures)
            QVERIFY(!(time < pictures.first()));
        double shift = NAN;
        const QString video =
            TimingProbe::matchFrameByFrame(TimingProbe::packetTimes(source, "v"), pictures, &shift);
        QVERIFY2(video.isEmpty(), qPrintable("video: " + video));
        const QStringList audioStreams =
            audioPids.contains(' ') ? QStringList{"a:0", "a:1"} : QStringList{"a:0"};
        for (const QString& stream : audioStreams) {
            const QList<double> sourceAudio = TimingProbe::packetTimes(source, stream);
            const QList<double> recordedAudio = TimingProbe::packetTimes(part, stream);
            const QString audio =
                TimingProbe::matchFrameByFrame(sourceAudio, recordedAudio, &shift);
            QVERIFY2(audio.isEmpty(), qPrintable(stream + ": " + audio));
            if (audioFromItsStart)
                QVERIFY(std::fabs(recordedAudio.first() + shift - sourceAudio.first()) < 0.0001);
        }
        const int audioStreamId = shape.audioCodec == "ac3" ? 0xBD : 0xC0;
        QCOMPARE(TimingProbe::wrongAudioPesTimestamps(part, audioStreamId, frameSeconds), 0);
        const QList<double> offsets = TimingProbe::avOffsets(part, part, false);
        QVERIFY(offsets.size() >= int(sent) - 2);
        const QString outside = offsetsOutside(offsets, sourceOffset, 0.001);
        QVERIFY2(outside.isEmpty(), qPrintable(outside));
    }

    // Elementary streams: both files begin at the first picture shown, the audio at the frame
    // boundary nearest to it.
    {
        const Served served = serveOnce(source, sent);
        QVERIFY(served.server);
        Recording recording;
        const QString video = m_dir.filePath(name + ".m2v");
        const QString audio = m_dir.filePath(name + ".m2a");
        QVERIFY(recording.elementaryStreams(served.address, audioPids.left(3), video, audio));
        const QList<double> offsets = TimingProbe::avOffsets(video, audio, true);
        const double audioUntil = shape.secondAudioFrom > 0 ? shape.secondAudioFrom : sent;
        QVERIFY(offsets.size() >= int(audioUntil - shape.audioFrom) - 1);
        const QString outside = offsetsOutside(offsets, sourceOffset, frameSeconds / 2 + 0.001);
        QVERIFY2(outside.isEmpty(), qPrintable(outside));
    }
}

QTEST_GUILESS_MAIN(TestCaptureTiming)
#include "TestCaptureTiming.moc"
