/*
 * Records test broadcasts from a local stream server and measures what ends up in the files: frame
 * times, the offset between sound and picture, part boundaries, removed empty files and memory
 * use. A test first makes a transport stream, serves it from a loopback address, records it until
 * the server closes the connection and then compares the recording with its source. The source's
 * own offset is the reference, so only what the capture adds is judged. The last test runs the
 * capture as a separate program, because it measures the memory and stopping time of a whole
 * process.
 */
#include "CaptureFixture.h"
#include "StreamBytes.h"
#include "TimingProbe.h"

#include "components/HarvexEngine/TsPacket.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using TimingProbe::Broadcast;

// Needed so that a Broadcast can be a column of the test table.
Q_DECLARE_METATYPE(Broadcast)

namespace {

// 101 in decimal. hostileStream writes the same PID by hand into its packet headers, so the two
// must change together. The sound is on 102, which is 0x66.
constexpr int VideoPid = 0x65;

// The server lives only as long as this does, so a test keeps it in scope until its recording has
// stopped.
struct Served
{
    std::unique_ptr<StreamServer> server;
    QString address;
};

// A stream server on a free loopback address: each test process its own.
Served serveSomewhere(StreamServerOptions options)
{
    // Starting at a random host keeps test processes running side by side from trying the same
    // addresses in the same order. The last one tried is at most 199 + 49 = 248, still a valid
    // last octet.
    const int first = 100 + int(QRandomGenerator::global()->bounded(100));
    for (int host = first; host < first + 50; ++host) {
        options.address = QHostAddress(QStringLiteral("127.0.0.%1").arg(host));
        auto server = std::make_unique<StreamServer>(options);
        if (server->start())
            return {std::move(server), options.address.toString()};
    }
    // No address could be used: the server is null, which callers check before they record.
    return {};
}

// Plays `tsFile` as fast as the capture takes it, `seconds` of it per connection.
Served serveFile(const QString& tsFile, double seconds)
{
    StreamServerOptions options;
    options.tsFile = tsFile;
    options.asFastAsPossible = true;
    options.streamSeconds = seconds;
    return serveSomewhere(options);
}

// A video PID whose PES carry a 64 KiB picture each, their timestamps one tick apart, among the
// packets of `audio` (a broadcast's audio PID at its own pace): the muxer would wait for the
// picture's time to catch up with the sound's for ever.
QByteArray hostileStream(int pictures, const QList<QByteArray>& audio)
{
    // The length is spelled out because the literal is full of zero bytes and would otherwise end
    // at the first one.
    QByteArray picture("\x00\x00\x01\xB3\x16\x01\x20\x13\xFF\xFF\xE0\x18"
                       "\x00\x00\x01\xB8\x00\x08\x00\x40"
                       "\x00\x00\x01\x00\x00\x0F\xFF\xF8"
                       "\x00\x00\x01\x01",
                       32);
    // The filler 0x55 cannot form a start code, so the picture stays one piece up to its full
    // 65536 bytes.
    picture.append(QByteArray(64 * 1024 - picture.size(), char(0x55)));
    QByteArray stream;
    int counter = 0;
    qsizetype audioPacket = 0;
    for (int i = 0; i < pictures; ++i) {
        // Spreads the sound evenly over the pictures. With 6400 audio packets and 3200 pictures
        // two go before each picture; after the last picture's turn the bound equals audio.size(),
        // so rounding loses none.
        for (; audioPacket < audio.size() * (i + 1) / pictures; ++audioPacket)
            stream.append(audio[audioPacket]);
        // 3200 pictures cover only 3200 ticks, less than 0.04 s, while the sound between them runs
        // on for seconds.
        const std::int64_t pts = 90000 + i;
        const QByteArray pes = StreamBytes::pesHeader(0xE0, pts) + picture;
        for (qsizetype at = 0; at < pes.size(); at += 184) {
            const QByteArray chunk = pes.mid(at, 184);
            QByteArray packet("\x47\x00\x65\x10", 4);
            // The payload unit start flag belongs only on the packet in which the PES begins.
            packet[1] = char(at == 0 ? 0x40 : 0x00);
            // The continuity counter has four bits and runs on across pictures. Starting it again
            // for each one would look like lost packets.
            packet[3] = char(0x10 | (counter++ & 0x0F));
            if (chunk.size() < 184) {
                // The adaptation field's stuffing fills the last packet.
                packet[3] = char(packet[3] | 0x20);
                // Stuffing includes the length byte itself, which does not count itself. A chunk
                // of 180 bytes needs 4: length 3, a flags byte and two bytes of 0xFF. A chunk of
                // 183 needs only the length byte, with value 0.
                const int stuffing = 184 - int(chunk.size());
                packet.append(char(stuffing - 1));
                if (stuffing > 1)
                    packet.append(char(0x00)).append(QByteArray(stuffing - 2, char(0xFF)));
            }
            stream.append(packet + chunk);
        }
    }
    return stream;
}

// Kilobytes a process held at the most.
qint64 peakKb(qint64 pid)
{
    // The kernel keeps the high-water mark here only while the process exists, so it has to be
    // read before the process ends. -1 means that it could not be read.
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// Records until the server has sent its stream and closed, then stops.
struct Recording
{
    // Declared before the capture and therefore destroyed after it, as the capture is given a
    // pointer to it.
    RecordingCallback callback;
    HarvexCapture capture;

    bool programStream(const QString& address, const QString& audioPids, const QString& path)
    {
        // The retry delays are ten times what finish waits for, so the capture does not connect
        // again and record the programme a second time before it is stopped.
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
    // The message about the broken connection is the sign that the server has sent everything.
    // Stop is called even if it never came, and the result tells the test which it was.
    bool finish(IHarvexProcess& process)
    {
        const bool whole = callback.waitForMessage("Verbindung unterbrochen", 60000);
        process.Stop();
        return whole;
    }
};

// Lists the offsets that lie further from the reference than the tolerance, as differences in
// milliseconds for the failure message. Offsets and tolerance are in seconds. An empty string
// means none lies outside, which is also the answer for an empty list, so the number of offsets
// needs a check of its own.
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
    void partsStartCleanAndInSync();
    void nothingEmptyLeftBehind_data();
    void nothingEmptyLeftBehind();
    void hostileStreamStaysBounded();

private:
    // Shared by all tests and rows of this class and deleted with it, so each recording needs a
    // file name of its own.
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
    // Codec and frames per PES together decide how the sound is cut into PES packets, and so which
    // frames carry a timestamp of their own.
    ac3.audioCodec = "ac3";
    ac3.framesPerPes = 3;
    QTest::newRow("AC3, 3 frames a PES, open GOPs") << ac3 << "102" << false;
    Broadcast closed;
    closed.closedGops = true;
    closed.framesPerPes = 6;
    QTest::newRow("MP2, 6 frames a PES, closed GOPs") << closed << "102" << false;
    Broadcast late;
    // Here the recording begins with pictures alone, and the sound must join later at its right
    // time.
    late.audioFrom = 1.5;
    QTest::newRow("audio PID silent for 1.5 s") << late << "102" << true;
    Broadcast change;
    change.secondAudioFrom = 3;
    // Both PIDs are requested from the start, although the second one has sound only after three
    // seconds.
    QTest::newRow("audio PID change after 3 s") << change << "102 103" << false;
}

void TestCaptureTiming::framesAndSync()
{
    QFETCH(Broadcast, shape);
    QFETCH(QString, audioPids);
    QFETCH(bool, audioFromItsStart);

    // Turns the row's name into a file name: "MP2, 4 frames a PES, open GOPs" becomes
    // MP2_4_frames_a_PES_open_GOPs.
    const QString name = QString(QTest::currentDataTag()).replace(QRegularExpression("\\W+"), "_");
    const QString source = m_dir.filePath(name + ".ts");
    const QString made = TimingProbe::makeBroadcast(source, shape);
    QVERIFY2(made.isEmpty(), qPrintable(made));
    // Each recording gets the programme once, less its last half second (the loop's seam).
    const double sent = shape.seconds - 0.5;
    // An AC3 frame holds 1536 samples and an MP2 frame 1152, which at 48 kHz is 32 ms and 24 ms.
    const double frameSeconds = shape.audioCodec == "ac3" ? 0.032 : 0.024;
    const QList<double> sourceOffsets = TimingProbe::avOffsets(source, source, false);
    QVERIFY(!sourceOffsets.isEmpty());
    const double sourceOffset = sourceOffsets.first();

    // Program stream: every frame at its source time, video and audio on one shift.
    {
        const Served served = serveFile(source, sent);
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
        // Not yet known. The picture match comes first and the same variable then goes into each
        // audio match, so the sound is held to the picture's shift and cannot hide an offset
        // behind one of its own. It is source time minus recorded time.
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
            // When the sound begins after the first picture nothing of it may be cut, so the first
            // recorded frame has to be the first one of the source.
            if (audioFromItsStart)
                QVERIFY(std::fabs(recordedAudio.first() + shift - sourceAudio.first()) < 0.0001);
        }
        // AC3 travels in private stream 1, 0xBD, while 0xC0 is the first MPEG audio stream.
        const int audioStreamId = shape.audioCodec == "ac3" ? 0xBD : 0xC0;
        QCOMPARE(TimingProbe::wrongAudioPesTimestamps(part, audioStreamId, frameSeconds), 0);
        const QList<double> offsets = TimingProbe::avOffsets(part, part, false);
        // Guards against a comparison that passes because there was little to compare. A programme
        // of 6 s is sent for 5.5 s and must give at least 3 offsets.
        QVERIFY(offsets.size() >= int(sent) - 2);
        const QString outside = offsetsOutside(offsets, sourceOffset, 0.001);
        QVERIFY2(outside.isEmpty(), qPrintable(outside));
    }

    // Elementary streams: both files begin at the first picture shown, the audio at the frame
    // boundary nearest to it.
    {
        // The second recording gets a server of its own, so it is served independently of the
        // first.
        const Served served = serveFile(source, sent);
        QVERIFY(served.server);
        Recording recording;
        const QString video = m_dir.filePath(name + ".m2v");
        const QString audio = m_dir.filePath(name + ".m2a");
        // An elementary recording takes a single audio PID here, so "102 103" is cut down to its
        // first three characters.
        QVERIFY(recording.elementaryStreams(served.address, audioPids.left(3), video, audio));
        const QList<double> offsets = TimingProbe::avOffsets(video, audio, true);
        // After a PID change the first PID falls silent, so offsets can only be expected up to
        // that moment.
        const double audioUntil = shape.secondAudioFrom > 0 ? shape.secondAudioFrom : sent;
        QVERIFY(offsets.size() >= int(audioUntil - shape.audioFrom) - 1);
        // These files are cut at whole audio frames, so the nearest boundary may be half a frame
        // away: 12 ms for MP2, 16 ms for AC3, plus 1 ms for measuring.
        const QString outside = offsetsOutside(offsets, sourceOffset, frameSeconds / 2 + 0.001);
        QVERIFY2(outside.isEmpty(), qPrintable(outside));
    }
}

void TestCaptureTiming::partsStartCleanAndInSync()
{
    Broadcast shape;
    shape.seconds = 14; // 2 Mbit/s: four parts of 1 MB
    const QString source = m_dir.filePath("parts.ts");
    QCOMPARE(TimingProbe::makeBroadcast(source, shape), QString());
    const double sourceOffset = TimingProbe::avOffsets(source, source, false).value(0);
    const Served served = serveFile(source, shape.seconds - 0.5);
    QVERIFY(served.server);
    Recording recording;
    recording.capture.setRetryDelays(600000, 600000);
    const QString path = m_dir.filePath("Teile.m2p");
    // The 1 asks for parts of 1 MB. The recordings above pass 0 and are read entirely from part 1.
    auto process = recording.capture.StartProgramStream(served.address, VideoPid, Variant("102"),
                                                        path, 1, &recording.callback);
    QVERIFY(recording.finish(*process));

    double audioEnd = 0;
    int parts = 0;
    // Parts are numbered from 1 without gaps, so the first missing name ends the loop.
    for (int part = 1; QFile::exists(HarvexCapture::partPath(path, part)); ++part, ++parts) {
        const QString file = HarvexCapture::partPath(path, part);
        // Each part's first picture is the first it shows, its sound starts there too and
        // follows the sound of the part before without overlap.
        const QList<double> pictures = TimingProbe::packetTimes(file, "v");
        const QList<double> sound = TimingProbe::packetTimes(file, "a:0");
        QVERIFY(!pictures.isEmpty() && !sound.isEmpty());
        for (double time : pictures)
            QVERIFY2(!(time < pictures.first()), qPrintable(file));
        // The sound starts at the frame nearest to the first picture, so it may be half an MP2
        // frame of 24 ms away, before or after.
        QVERIFY2(std::fabs(sound.first() - pictures.first()) <= 0.012 + 0.0001,
                 qPrintable(QString("%1: sound at %2 s, picture at %3 s")
                                .arg(file)
                                .arg(sound.first())
                                .arg(pictures.first())));
        // Times run on from part to part instead of starting again. audioEnd holds the time of the
        // last frame of the part before, so a frame written to both parts would fail here.
        QVERIFY(sound.first() > audioEnd);
        audioEnd = sound.last();
        const QString outside =
            offsetsOutside(TimingProbe::avOffsets(file, file, false), sourceOffset, 0.001);
        QVERIFY2(outside.isEmpty(), qPrintable(file + ": " + outside));
    }
    // 13.5 s at 2 Mbit/s are about 3.4 MB. Requiring three parts leaves room for where the cuts
    // fall.
    QVERIFY(parts >= 3);
}

void TestCaptureTiming::nothingEmptyLeftBehind_data()
{
    QTest::addColumn<bool>("programStream");
    QTest::addColumn<int>("videoPid");
    QTest::addColumn<QString>("audioPid");
    QTest::addColumn<QStringList>("removed");
    QTest::addColumn<QStringList>("kept");

    // 0x200 and 513, which is 0x201, stand for PIDs on which nothing arrives. Even then the first
    // part's name carries its number.
    QTest::newRow("program stream, PIDs silent")
        << true << 0x200 << "513" << QStringList{"Leer[01].m2p"} << QStringList{};
    // The two files are judged separately: a silent audio PID must not cost the video file.
    QTest::newRow("elementary streams, audio PID silent")
        << false << VideoPid << "513" << QStringList{"Leer.m2a"} << QStringList{"Leer.m2v"};
    QTest::newRow("elementary streams, all silent")
        << false << 0x200 << "513" << QStringList{"Leer.m2v", "Leer.m2a"} << QStringList{};
}

void TestCaptureTiming::nothingEmptyLeftBehind()
{
    QFETCH(bool, programStream);
    QFETCH(int, videoPid);
    QFETCH(QString, audioPid);
    QFETCH(QStringList, removed);
    QFETCH(QStringList, kept);

    const Served served = serveSomewhere({});
    QVERIFY(served.server);
    QTemporaryDir dir;
    RecordingCallback callback;
    HarvexCapture capture;
    const auto process =
        programStream ? capture.StartProgramStream(served.address, videoPid, Variant(audioPid),
                                                   dir.filePath("Leer.m2p"), 0, &callback)
                      : capture.StartElementaryStreams(
                            served.address, videoPid, Variant(audioPid), dir.filePath("Leer.m2v"),
                            Variant(dir.filePath("Leer.m2a")), 0, Variant(false), &callback);
    // Waiting for the connection makes sure the files are empty because the PIDs are silent, not
    // because nothing was connected yet.
    QVERIFY(callback.waitForMessage("Verbunden mit"));
    // Long enough for the video PID to have sent a few GOPs.
    QTRY_VERIFY_WITH_TIMEOUT(served.server->bytesSent() > (videoPid == VideoPid ? 500000 : 0) ||
                                 videoPid != VideoPid,
                             10000);
    QTest::qWait(videoPid == VideoPid ? 1000 : 300);
    process->Stop();
    for (const QString& name : removed) {
        QVERIFY2(!QFile::exists(dir.filePath(name)), qPrintable(name));
        // The message must come exactly once for each file, with its full path. It is counted
        // right after Stop, so the tidying has to be over when Stop returns.
        QCOMPARE(callback.count("Keine Daten empfangen: " + dir.filePath(name) +
                                " wurde nicht angelegt"),
                 1);
    }
    // A missing file has size 0 too, so this covers both a deleted and an empty one.
    for (const QString& name : kept)
        QVERIFY(QFileInfo(dir.filePath(name)).size() > 0);
}

void TestCaptureTiming::hostileStreamStaysBounded()
{
    const QString broadcast = m_dir.filePath("hostile-audio.ts");
    QCOMPARE(TimingProbe::makeBroadcast(broadcast, {}), QString());
    QFile sound(broadcast);
    QVERIFY(sound.open(QIODevice::ReadOnly));
    QList<QByteArray> audio;
    // Reads packet by packet. A short or empty read at the end of the file ends the loop.
    for (QByteArray packet = sound.read(188); packet.size() == 188; packet = sound.read(188)) {
        if (TsPacket(reinterpret_cast<const std::uint8_t*>(packet.constData())).pid() == 0x66)
            audio.append(packet);
    }
    const QString source = m_dir.filePath("hostile.ts");
    QFile file(source);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // 3200 pictures of 64 KiB make the 200 MiB; packet headers and sound come on top.
    file.write(hostileStream(3200, audio)); // 200 MiB with six seconds of sound
    // Closing writes out what is still buffered, before the server opens the file.
    file.close();
    const Served served = serveFile(source, 100);

    QVERIFY(served.server);

    // A process of its own keeps the memory of the server and of this test, which built the whole
    // stream in memory, out of the measurement.
    QProcess capture;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The sanitizer's quarantine would keep freed memory and hide what the capture holds.
    environment.insert("ASAN_OPTIONS", "quarantine_size_mb=1:detect_leaks=0");
    capture.setProcessEnvironment(environment);
    capture.setStandardErrorFile(QProcess::nullDevice()); // libavformat's complaints, by the pack
    capture.start(QCoreApplication::applicationDirPath() + "/harvexcap",
                  {"--address", served.address, "--video-pid", QString::number(VideoPid),
                   "--audio-pids", "102", "--ps", m_dir.filePath("Feindlich.m2p")});
    QVERIFY(capture.waitForStarted());
    // Less than the file holds, so the peak is taken with nearly the whole stream sent but before
    // it runs out.
    constexpr qint64 Streamed = 190 * 1024 * 1024;
    QTRY_VERIFY_WITH_TIMEOUT(served.server->bytesSent() > Streamed, 120000);
    // Has to come before terminate, as the figure goes away with the process.
    const qint64 peak = peakKb(capture.processId());
    QElapsedTimer stopping;
    stopping.start();
    capture.terminate();
    // Waits longer than the 2000 ms allowed below, so a slow stop is still measured and printed
    // before it fails.
    QVERIFY(capture.waitForFinished(5000));
    const qint64 stopMs = stopping.elapsed();
    const QString output = QString::fromUtf8(capture.readAllStandardOutput());
    qInfo("memory high-water mark %lld MB after %lld MB of the stream; stop took %lld ms",
          peak / 1024, Streamed / 1048576, stopMs);
    // All 3200 pictures have unusable timestamps, yet the user is told once and not for each
    // picture.
    QCOMPARE(output.count("Zeitstempel des Senders unbrauchbar"), 1);
    // The capture holds at most 32 MB in the muxer and 16 MB at the start; the rest is the
    // sanitizer's and the libraries' own.
    QVERIFY2(peak < 150 * 1024, qPrintable(QString::number(peak / 1024) + " MB"));
    QVERIFY(stopMs < 2000);
}

QTEST_GUILESS_MAIN(TestCaptureTiming)
#include "TestCaptureTiming.moc"
