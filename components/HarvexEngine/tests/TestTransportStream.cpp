/*
 * Records a broadcast made by ffmpeg through HarvexCapture and checks the files packet by packet
 * against what was sent. initTestCase makes the broadcast once, and the tests derive their streams
 * from it by cutting the beginning, taking out PIDs or replacing the PMT. Sent and recorded
 * packets are then sorted by PID, and the recorded ones have to be the end of the sent ones,
 * because a recording begins at a random access point. Part files, stream names, messages and
 * status texts are checked along the way.
 */
#include "CaptureFixture.h"
#include "WholeProgramme.h"

#include "components/HarvexEngine/CaptureResult.h"
#include "components/HarvexEngine/PsiTables.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <map>

namespace {

// These PIDs have to agree with the -streamid and -mpegts_pmt_start_pid options given to ffmpeg
// below.
constexpr int VideoPid = 0x65;
constexpr int Ac3Pid = 0x66;
constexpr int AacPid = 0x67;
constexpr int ReceiverPmtPid = 0x100;
// The PMT is expected on this PID when the stream sent carries no tables of its own.
constexpr int OwnPmtPid = 0x1FF0;
constexpr int Packet = 188;

// The offset has to be the start of a packet. The PID is 13 bits long: 0x1F masks the flags off
// its upper byte, and the cast keeps a lower byte such as 0xF0 from becoming negative, so 0x1F and
// 0xF0 give 0x1FF0.
int pidOf(const QByteArray& stream, qsizetype at)
{
    return ((stream[at + 1] & 0x1F) << 8) | std::uint8_t(stream[at + 2]);
}

// The packets of each PID, in order.
std::map<int, QList<QByteArray>> byPid(const QByteArray& stream)
{
    std::map<int, QList<QByteArray>> packets;
    // An incomplete packet at the end is left out.
    for (qsizetype at = 0; at + Packet <= stream.size(); at += Packet)
        packets[pidOf(stream, at)].append(stream.mid(at, Packet));
    return packets;
}

QByteArray withoutPids(const QByteArray& stream, const QList<int>& pids)
{
    QByteArray kept;
    for (qsizetype at = 0; at + Packet <= stream.size(); at += Packet)
        if (!pids.contains(pidOf(stream, at)))
            kept += stream.mid(at, Packet);
    return kept;
}

// A broadcast's shape: H.264 with an IDR picture every second and B-pictures, AC3 5.1 and AAC
// stereo with several frames in a PES, PAT and PMT, languages in the PMT.
QByteArray broadcast(const QString& folder)
{
    const QString path = folder + "/broadcast.ts";
    QProcess ffmpeg;
    // keyint=25 at 25 fps gives the IDR picture every second. The low -qp makes for a large
    // stream, which the split tests need, and one sine tone feeds both audio streams.
    ffmpeg.start("ffmpeg", {"-hide_banner",
                            "-loglevel",
                            "error",
                            "-y",
                            "-f",
                            "lavfi",
                            "-i",
                            "testsrc2=size=640x360:rate=25",
                            "-f",
                            "lavfi",
                            "-i",
                            "sine=frequency=440:sample_rate=48000",
                            "-t",
                            "5",
                            "-map",
                            "0:v",
                            "-map",
                            "1:a",
                            "-map",
                            "1:a",
                            "-c:v",
                            "libx264",
                            "-preset",
                            "ultrafast",
                            "-qp",
                            "4",
                            "-x264-params",
                            "keyint=25:min-keyint=25:scenecut=0",
                            "-bf",
                            "2",
                            "-c:a:0",
                            "ac3",
                            "-ac:a:0",
                            "6",
                            "-b:a:0",
                            "448k",
                            "-c:a:1",
                            "aac",
                            "-ac:a:1",
                            "2",
                            "-metadata:s:a:0",
                            "language=deu",
                            "-metadata:s:a:1",
                            "language=eng",
                            "-streamid",
                            "0:0x65",
                            "-streamid",
                            "1:0x66",
                            "-streamid",
                            "2:0x67",
                            "-mpegts_pmt_start_pid",
                            "0x100",
                            "-f",
                            "mpegts",
                            path});
    // An empty array stands for a failure; the size check in initTestCase turns it into a failed
    // run.
    if (!ffmpeg.waitForFinished(120000) || ffmpeg.exitCode() != 0)
        return {};
    return readFile(path);
}

// The PMT's packets, each replaced by one of version `version` listing `streams`.
QByteArray withPmt(const QByteArray& stream, int version, const QList<TsStream>& streams)
{
    // The section is made once and put in place of each packet on the PMT's PID, so the tables
    // keep their position among the other packets.
    const QByteArray section = PsiTables::makePmt(1, version, VideoPid, streams);
    QByteArray out;
    for (qsizetype at = 0; at + Packet <= stream.size(); at += Packet) {
        if (pidOf(stream, at) != ReceiverPmtPid) {
            out += stream.mid(at, Packet);
            continue;
        }
        // Starts from the replaced packet's own continuity counter, so the sequence has no jump as
        // long as the section fits into one packet.
        int counter = stream[at + 3] & 0x0F;
        out += PsiTables::packets(section, ReceiverPmtPid, counter);
    }
    return out;
}

enum class Format
{
    TransportStream,
    ProgramStream
};

// Only the start call differs between the formats; recordWhole is given it as a function. With 0
// for splitMb the tests expect a single file.
std::optional<Recorded> record(const QByteArray& stream, Format format, const QString& folder,
                               std::int16_t splitMb = 0)
{
    return recordWhole(stream, [&](HarvexCapture& capture, const QString& address,
                                   IHarvexProcessCallback* callback) {
        return format == Format::TransportStream
                   ? capture.startTransportStream(address, VideoPid, {Ac3Pid, AacPid},
                                                  folder + "/Film.ts", splitMb, callback)
                   : capture.startProgramStream(address, VideoPid, {Ac3Pid, AacPid},
                                                folder + "/Film.m2p", splitMb, callback);
    });
}

// Whether `part` is the tail of `whole`.
bool isTail(const QList<QByteArray>& part, const QList<QByteArray>& whole)
{
    // An empty part would match the end of any list, so it is refused. The size check keeps the
    // start passed to mid() from being negative: for {c, d} in {a, b, c, d} it is 2.
    return !part.isEmpty() && part.size() <= whole.size() &&
           whole.mid(whole.size() - part.size()) == part;
}

} // namespace

Q_DECLARE_METATYPE(Format)

class TestTransportStream : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void recordsTheProgrammeAsSent_data();
    void recordsTheProgrammeAsSent();
    void pmtChangeIsKept();

private:
    QTemporaryDir m_dir;
    QByteArray m_broadcast;
};

void TestTransportStream::initTestCase()
{
    // QSKIP in initTestCase skips the other tests as well.
    if (QStandardPaths::findExecutable("ffmpeg").isEmpty())
        QSKIP("ffmpeg is not installed");
    m_broadcast = broadcast(m_dir.path());
    // With the first tenth cut off, over 1.8 MB are left, so a limit of 1 MB has to give more than
    // one part.
    QVERIFY(m_broadcast.size() > 2 * 1024 * 1024);
}

void TestTransportStream::recordsTheProgrammeAsSent_data()
{
    QTest::addColumn<bool>("receiverTables");
    QTest::addColumn<Format>("format");
    QTest::addColumn<int>("splitMb");

    QTest::newRow("HD receiver with PAT and PMT") << true << Format::TransportStream << 0;
    QTest::newRow("dBox2 without PAT and PMT") << false << Format::TransportStream << 0;
    QTest::newRow("parts of 1 MB") << true << Format::TransportStream << 1;
    QTest::newRow("parts of 1 MB without PAT and PMT") << false << Format::TransportStream << 1;
    QTest::newRow("H.264 asked for as a program stream") << true << Format::ProgramStream << 0;
}

// Every part opens with PAT and PMT and a key frame, every stream is found with its codec (and
// language where the receiver names it), and the packets kept are the ones sent, byte for byte.
void TestTransportStream::recordsTheProgrammeAsSent()
{
    QFETCH(bool, receiverTables);
    QFETCH(Format, format);
    QFETCH(int, splitMb);
    // Joined in the middle of a GOP, as a live stream is.
    const QByteArray joined = m_broadcast.mid(m_broadcast.size() / 10 / Packet * Packet);
    // PID 0 carries the PAT; without it and the PMT the codecs have to be found from the streams
    // themselves.
    const QByteArray sent = receiverTables ? joined : withoutPids(joined, {0, ReceiverPmtPid});
    QTemporaryDir folder;
    const std::optional<Recorded> recorded =
        record(sent, format, folder.path(), std::int16_t(splitMb));
    QVERIFY(recorded);
    const QStringList files = recorded->result.files;
    QVERIFY2(!files.isEmpty(), qPrintable(recorded->messages.join('\n')));
    // The name ends in .ts even where a program stream was asked for, as H.264 is then recorded as
    // a transport stream.
    QVERIFY2(files.value(0) == folder.filePath("Film[01].ts"),
             qPrintable(recorded->messages.join('\n')));
    QCOMPARE(files.size() > 1, splitMb > 0);
    QVERIFY(!QFileInfo::exists(folder.filePath("Film[01].m2p")));
    if (format == Format::ProgramStream)
        QVERIFY2(recorded->messages.filter("PID 0x0065: H.264")
                         .filter("Transport Stream " + files.value(0))
                         .size() == 1,
                 qPrintable(recorded->messages.join('\n')));

    QByteArray whole;
    for (const QString& file : files) {
        const QByteArray part = readFile(file);
        QCOMPARE(part.size() % Packet, 0);
        QCOMPARE(pidOf(part, 0), 0);
        QCOMPARE(pidOf(part, Packet), receiverTables ? ReceiverPmtPid : OwnPmtPid);
        QVERIFY2(startsWithKeyFrame(file), qPrintable(file));
        const StreamInfo info = streamsOf(file);
        QCOMPARE(info.codecs, (QStringList{"h264", "ac3", "aac"}));
        // A language is known only from the receiver's PMT.
        if (receiverTables)
            QCOMPARE(info.languages, (QStringList{"", "deu", "eng"}));
        whole += part;
    }
    // The joined parts include the PAT and PMT that open each of them, so these count as written
    // bytes.
    QCOMPARE(recorded->result.bytesWritten, whole.size());
    // The summary and the status name the streams.
    const QString deu = receiverTables ? " (deu)" : "";
    const QString eng = receiverTables ? " (eng)" : "";
    const QStringList streams{"H.264 640×360, 25 fps", "AC3 5.1 448 kbit/s" + deu, "AAC" + eng};
    QCOMPARE(recorded->result.streams, streams);
    QVERIFY(recorded->messages.filter("Aufnahme beendet: ")
                .value(0)
                .endsWith("Datenströme: " + streams.join("; ")));
    QVERIFY2(recorded->streamStates.contains(streams.join("; ")),
             qPrintable(recorded->streamStates.join('\n')));
    QVERIFY(recorded->result.playSeconds() > 2.0);

    // The parts were joined first, so a packet lost or doubled where one part ends and the next
    // begins would show. PAT and PMT are not compared, since each part opens with its own.
    const auto sentByPid = byPid(sent);
    const auto keptByPid = byPid(whole);
    for (int pid : {VideoPid, Ac3Pid, AacPid})
        QVERIFY2(isTail(keptByPid.at(pid), sentByPid.at(pid)), qPrintable(QString::number(pid)));
    // The beginning is lost only up to the first random access point: under a second.
    QVERIFY(keptByPid.at(VideoPid).size() * 4 > sentByPid.at(VideoPid).size() * 3);
}

// An audio PID that the receiver adds to the PMT during the recording is in the file from then on,
// with the receiver's new PMT before it.
void TestTransportStream::pmtChangeIsKept()
{
    const TsStream video{VideoPid, TsCodec::H264, ""};
    const TsStream ac3{Ac3Pid, TsCodec::Ac3, "deu"};
    const TsStream aac{AacPid, TsCodec::AacAdts, "eng"};
    // The change comes with a PMT, as a receiver sends it.
    qsizetype half = m_broadcast.size() / 2 / Packet * Packet;
    // Moves on to the next PMT packet, so the second half opens with version 1 and the new PID has
    // no packet before its announcement.
    while (pidOf(m_broadcast, half) != ReceiverPmtPid)
        half += Packet;
    // AAC is taken out of the first half and missing from version 0; the version number has to
    // differ, as it marks the table as changed.
    const QByteArray sent =
        withPmt(withoutPids(m_broadcast.left(half), {AacPid}), 0, {video, ac3}) +
        withPmt(m_broadcast.mid(half), 1, {video, ac3, aac});
    QTemporaryDir folder;
    const std::optional<Recorded> recorded = record(sent, Format::TransportStream, folder.path());
    QVERIFY(recorded);
    const QByteArray file = readFile(recorded->result.files.value(0));
    QCOMPARE(streamsOf(recorded->result.files.value(0)).codecs,
             (QStringList{"h264", "ac3", "aac"}));
    QCOMPARE(recorded->messages.count("PID 0x0067: AAC (eng)"), 1);

    // The new version comes before the first packet of the new PID, as the receiver sent it.
    qsizetype newPmt = -1;
    qsizetype firstAac = -1;
    for (qsizetype at = 0; at + Packet <= file.size(); at += Packet) {
        const int pid = pidOf(file, at);
        // Byte 10 is 4 bytes of packet header, 1 pointer byte and offset 5 in the section; bits
        // 5..1 hold the version, so 0xC3 gives 1 and 0xC1 gives 0.
        if (pid == ReceiverPmtPid && newPmt < 0 && ((std::uint8_t(file[at + 10]) >> 1) & 0x1F) == 1)
            newPmt = at;
        if (pid == AacPid && firstAac < 0)
            firstAac = at;
    }
    QVERIFY(newPmt >= 0);
    // Fails as well when no AAC packet was found, since firstAac is then -1.
    QVERIFY(firstAac > newPmt);
    const auto kept = byPid(file);
    QVERIFY(isTail(kept.at(AacPid), byPid(sent).at(AacPid)));
}

QTEST_GUILESS_MAIN(TestTransportStream)
#include "TestTransportStream.moc"
