// Feeds the same TS from the stream server once to the capture component (through harvexcap) and
// once to ffmpeg (-map 0 -c copy -f vob), as fast as they take it, and prints how they compare:
//   bench_capture [--minutes 30] [--dir FOLDER]
// Build in a release tree; the figures of a sanitizer build say nothing.
#include "ChildProcess.h"
#include "tools/dboxsim/stream/StreamServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <functional>

namespace {

// The capture always asks port 31339 of the receiver, so the two servers differ in address.
const QString FastAddress = QStringLiteral("127.0.0.89");
const QString PacedAddress = QStringLiteral("127.0.0.88");
const QString Pids = QStringLiteral("0065,0066");
constexpr double TargetBitRate = 8e6;

struct Figures
{
    qint64 bytes = 0;
    double transferSeconds = 0;
    double cpuSeconds = 0;
    qint64 peakKb = 0;
    QList<qint64> residentAt; // kB at 10, 50 and 90 % of the transfer
};

void print(const QString& line)
{
    std::fputs(qPrintable(line + '\n'), stdout);
    std::fflush(stdout);
}

// Waits for `done`, sampling the child; false on time-out.
bool waitFor(ChildProcess& child, const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        child.sample();
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
    return true;
}

qint64 residentAt(const ChildProcess& child, qint64 fromMs, qint64 toMs, double share)
{
    const qint64 at = fromMs + qint64((toMs - fromMs) * share);
    qint64 found = 0;
    for (const auto& sample : child.samples()) {
        if (sample.atMs <= at)
            found = sample.residentKb;
    }
    return found;
}

// One run against the fast server: from the connection to the server's last byte.
Figures measure(StreamServer& server, ChildProcess& child, const QString& output, bool stopAtEnd)
{
    Figures figures;
    const int connections = server.connectionCount();
    const int finished = server.finishedCount();
    const qint64 sentBefore = server.bytesSent();
    if (!child.start())
        qFatal("cannot start the program under test");
    waitFor(
        child, [&] { return server.connectionCount() > connections; }, 30000);
    const qint64 connectedMs = child.elapsedMs();
    if (!waitFor(
            child, [&] { return server.finishedCount() > finished; }, 3600000))
        qFatal("the stream did not end");
    const qint64 endMs = child.elapsedMs();
    figures.bytes = server.bytesSent() - sentBefore;
    figures.transferSeconds = (endMs - connectedMs) / 1000.0;
    if (stopAtEnd) {
        // The capture waits to reconnect; once its file stops growing it has written it all.
        qint64 size = -1;
        waitFor(
            child,
            [&] {
                const qint64 now = QFileInfo(output).size();
                const bool still = now == size;
                size = now;
                QThread::msleep(200);
                return still;
            },
            60000);
        child.stop(60000);
    } else {
        child.waitForExit(600000);
    }
    figures.cpuSeconds = child.cpuSeconds();
    figures.peakKb = child.peakKb();
    for (double share : {0.1, 0.5, 0.9})
        figures.residentAt.append(residentAt(child, connectedMs, endMs, share));
    return figures;
}

// Milliseconds from the program's start to the first byte in `output`, against the paced server.
qint64 firstByteFromStart(ChildProcess& child, const QString& output)
{
    if (!child.start())
        qFatal("cannot start the program under test");
    waitFor(
        child, [&] { return QFileInfo(output).size() > 0; }, 30000);
    const qint64 ms = child.elapsedMs();
    child.stop(30000);
    return ms;
}

QString ffmpeg()
{
    return QStringLiteral("ffmpeg");
}

QStringList ffmpegArguments(const QString& address, const QString& output)
{
    return {"-nostdin", "-v", "error",
            "-y",       "-i", QStringLiteral("http://%1:31339/%2").arg(address, Pids),
            "-map",     "0",  "-c",
            "copy",     "-f", "vob",
            output};
}

QStringList captureArguments(const QString& address, const QString& output)
{
    return {"--address", address, "--video-pid", "101",     "--audio-pids",
            "102",       "--ps",  output,        "--retry", "600000"};
}

QString verdict(bool met)
{
    return met ? QStringLiteral("met") : QStringLiteral("NOT met");
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption minutesOption("minutes", "Length of the stream.", "minutes", "30");
    const QCommandLineOption dirOption("dir", "Folder for the recordings (deleted after).",
                                       "folder");
    parser.addOptions({minutesOption, dirOption});
    parser.process(app);
    const double minutes = parser.value(minutesOption).toDouble();
    QTemporaryDir temporary(parser.isSet(dirOption) ? parser.value(dirOption) + "/bench-XXXXXX"
                                                    : QDir::tempPath() + "/bench-XXXXXX");
    const QDir dir(temporary.path());
    const QString harvexcap = QCoreApplication::applicationDirPath() + "/harvexcap";

    StreamServerOptions options;
    options.address = QHostAddress(FastAddress);
    options.width = 720;
    options.height = 576;
    options.videoBitRate = 5000000;
    options.asFastAsPossible = true;
    options.streamSeconds = minutes * 60;
    StreamServer fast(options);
    options.asFastAsPossible = false;
    options.streamSeconds = 0;
    options.address = QHostAddress(PacedAddress);
    StreamServer paced(options);
    print("Encoding the test programme ...");
    if (!fast.start() || !paced.start())
        qFatal("stream server: %s %s", qPrintable(fast.errorString()),
               qPrintable(paced.errorString()));

    const QString captureFile = dir.filePath("capture.m2p");
    const QString capturePart = dir.filePath("capture[01].m2p");
    const QString ffmpegFile = dir.filePath("ffmpeg.vob");

    print("Capture ...");
    ChildProcess capture(harvexcap, captureArguments(FastAddress, captureFile), dir.path());
    const Figures ours = measure(fast, capture, capturePart, true);
    const qint64 ourSize = QFileInfo(capturePart).size();
    QFile::remove(capturePart);
    print("ffmpeg ...");
    ChildProcess reference(ffmpeg(), ffmpegArguments(FastAddress, ffmpegFile), dir.path());
    const Figures theirs = measure(fast, reference, ffmpegFile, false);
    const qint64 theirSize = QFileInfo(ffmpegFile).size();
    QFile::remove(ffmpegFile);

    print("First bytes at the stream's own rate ...");
    ChildProcess captureLive(harvexcap, captureArguments(PacedAddress, captureFile), dir.path());
    const qint64 ourFirstFromProcess = firstByteFromStart(captureLive, capturePart);
    qint64 ourFirstFromCall = -1;
    for (const QString& line : captureLive.output().split('\n')) {
        if (line.startsWith("F "))
            ourFirstFromCall = line.mid(2).toLongLong();
    }
    ChildProcess ffmpegLive(ffmpeg(), ffmpegArguments(PacedAddress, ffmpegFile), dir.path());
    const qint64 theirFirstFromProcess = firstByteFromStart(ffmpegLive, ffmpegFile);

    const double streamMbits = ours.bytes * 8 / (minutes * 60) / 1e6;
    const auto throughput = [](const Figures& f) { return f.bytes / f.transferSeconds / 1048576; };
    // CPU seconds per minute of an 8 Mbit/s stream: per byte, times the bytes of such a minute.
    const auto cpuPerMinute = [](const Figures& f) {
        return f.cpuSeconds / f.bytes * TargetBitRate / 8 * 60;
    };
    const double throughputRatio = throughput(ours) / throughput(theirs);
    const double cpuRatio = cpuPerMinute(ours) / cpuPerMinute(theirs);
    const auto flat = [](const Figures& f) {
        return f.residentAt.value(2) - f.residentAt.value(0) < 2048;
    };

    print("");
    print(QStringLiteral(
              "Stream: %1 min, %2 MB at %3 Mbit/s (MPEG-2 video 720x576, MPEG-1 Layer II), "
              "requested as /%4")
              .arg(minutes)
              .arg(ours.bytes / 1048576.0, 0, 'f', 1)
              .arg(streamMbits, 0, 'f', 2)
              .arg(Pids));
    print(QStringLiteral("Written: capture %1 MB, ffmpeg %2 MB")
              .arg(ourSize / 1048576.0, 0, 'f', 1)
              .arg(theirSize / 1048576.0, 0, 'f', 1));
    print("");
    print(QStringLiteral("%1 %2 %3 %4  %5")
              .arg("", -34)
              .arg("capture", 10)
              .arg("ffmpeg", 10)
              .arg("ratio", 7)
              .arg("goal"));
    print(QStringLiteral("%1 %2 %3 %4  >= 1.5: %5")
              .arg("throughput (MB/s)", -34)
              .arg(throughput(ours), 10, 'f', 1)
              .arg(throughput(theirs), 10, 'f', 1)
              .arg(throughputRatio, 7, 'f', 2)
              .arg(verdict(throughputRatio >= 1.5)));
    print(QStringLiteral("%1 %2 %3 %4  <= 0.5: %5")
              .arg("CPU s per minute of 8 Mbit/s", -34)
              .arg(cpuPerMinute(ours), 10, 'f', 4)
              .arg(cpuPerMinute(theirs), 10, 'f', 4)
              .arg(cpuRatio, 7, 'f', 2)
              .arg(verdict(cpuRatio <= 0.5)));
    print(QStringLiteral("%1 %2 %3")
              .arg("CPU s for the whole stream", -34)
              .arg(ours.cpuSeconds, 10, 'f', 3)
              .arg(theirs.cpuSeconds, 10, 'f', 3));
    print(QStringLiteral("%1 %2 %3")
              .arg("peak memory (MB)", -34)
              .arg(ours.peakKb / 1024.0, 10, 'f', 1)
              .arg(theirs.peakKb / 1024.0, 10, 'f', 1));
    for (int i = 0; i < 3; ++i) {
        print(
            QStringLiteral("%1 %2 %3")
                .arg(QStringLiteral("memory at %1 % of the stream (MB)").arg(QList{10, 50, 90}[i]),
                     -34)
                .arg(ours.residentAt.value(i) / 1024.0, 10, 'f', 1)
                .arg(theirs.residentAt.value(i) / 1024.0, 10, 'f', 1));
    }
    print(QStringLiteral("%1 %2 %3         flat: %4")
              .arg("memory flat over the stream", -34)
              .arg(flat(ours) ? "yes" : "no", 10)
              .arg(flat(theirs) ? "yes" : "no", 10)
              .arg(verdict(flat(ours))));
    print(QStringLiteral("%1 %2 %3")
              .arg("first byte, from program start (ms)", -34)
              .arg(ourFirstFromProcess, 10)
              .arg(theirFirstFromProcess, 10));
    print(QStringLiteral("%1 %2")
              .arg("first byte, from the start call (ms)", -34)
              .arg(ourFirstFromCall, 10));
    return 0;
}
