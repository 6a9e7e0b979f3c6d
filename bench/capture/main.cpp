// Feeds the same TS from the stream server to the capture component (through harvexcap) and to
// ffmpeg (-map 0 -c copy -f vob), as fast as they take it, a few times each, and prints how they
// compare (medians; the order alternates, so neither always finds the machine as the other left
// it). Then the same for the capture's transport stream against a plain copy of the socket into
// a file (curl) and ffmpeg's copy into a transport stream (-f mpegts):
//   bench_capture [--minutes 30] [--runs 5] [--dir FOLDER]
// Build in a release tree; the figures of a sanitizer build say nothing.
#include "ChildProcess.h"
#include "tools/dboxsim/stream/StreamServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// The capture always asks port 31339 of the receiver, so the two servers differ in address.
const QString FastAddress = QStringLiteral("127.0.0.89");
const QString PacedAddress = QStringLiteral("127.0.0.88");
// Hexadecimal, as the URL has them; captureArguments() names the same two in decimal (0x65 is 101,
// 0x66 is 102), so both places must change together.
const QString Pids = QStringLiteral("0065,0066");
constexpr double TargetBitRate = 8e6;

// What one run of one program gave. measure() fills everything but `written`, which run() adds
// once the program has ended. throughput() and cpuPerMinute() divide by transferSeconds and bytes,
// so both must be above 0.
struct Figures
{
    qint64 bytes = 0;
    qint64 written = 0;
    double transferSeconds = 0;
    ChildProcess::CpuTimes cpu;
    qint64 peakKb = 0;
    QList<qint64> residentAt; // kB at 10, 50 and 90 % of the transfer

    double cpuSeconds() const { return cpu.user + cpu.system; }
    // In units of 1048576 bytes: 104857600 bytes in 4 s give 25.
    double throughput() const { return bytes / transferSeconds / 1048576; }
    // CPU seconds per minute of an 8 Mbit/s stream: per byte, times the bytes of such a minute.
    double cpuPerMinute() const { return cpuSeconds() / bytes * TargetBitRate / 8 * 60; }
    // Growth from the 10 % mark to the 90 % mark must stay under 2048 kB: 20000 to 21500 kB is
    // flat, 20000 to 22048 kB is not. Shrinking counts as flat.
    bool flat() const { return residentAt.value(2) - residentAt.value(0) < 2048; }
};

// A program under test: how to start it, the file it writes, and whether it ends by itself at
// the end of the stream.
struct Contender
{
    QString program;
    QStringList arguments;
    // The file on disk, which run() measures and then deletes; its name can differ from the one in
    // `arguments`.
    QString output;
    bool stopAtEnd = false;
};

// Takes the list by value, since it sorts it. With an even count the two middle values are
// averaged: 1, 2, 3, 4 give 2.5. The list must not be empty; main() makes at least one run for
// that reason.
double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    const qsizetype middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Works `figure` out for each run and takes the median of the results, so two rows of the table
// can come from different runs.
double medianOf(const QList<Figures>& runs, const std::function<double(const Figures&)>& figure)
{
    QList<double> values;
    for (const Figures& run : runs)
        values.append(figure(run));
    return median(values);
}

void print(const QString& line)
{
    std::fputs(qPrintable(line + '\n'), stdout);
    // Without the flush, progress lines would be held back in the buffer when stdout is a pipe or
    // a file.
    std::fflush(stdout);
}

// Waits for `done`, sampling the child; false on time-out.
bool waitFor(ChildProcess& child, const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    // The condition is tested before the clock, so one that already holds returns true without
    // taking a sample.
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        child.sample();
        QCoreApplication::processEvents();
        // The pause limits how finely times and memory are resolved, to about 5 ms, and keeps this
        // loop from taking a whole core away from the program being measured.
        QThread::msleep(5);
    }
    return true;
}

// The resident set at a share of the way from fromMs to toMs, by the last sample at or before that
// moment: between 1000 and 5000 ms, a share of 0.1 looks at 1400 ms. Samples are in time order, so
// the last match is the nearest; the result is 0 when none is that early.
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
    // The server's counters run on from one run to the next, so this run is what they gain from
    // here. They must be read before start(), or a quick connection would already be in them.
    const int connections = server.connectionCount();
    const int finished = server.finishedCount();
    const qint64 sentBefore = server.bytesSent();
    if (!child.start())
        qFatal("cannot start the program under test");
    waitFor(
        child, [&] { return server.connectionCount() > connections; }, 30000);
    // The program's start-up stays out of the transfer time, though not out of its CPU time.
    const qint64 connectedMs = child.elapsedMs();
    if (!waitFor(
            child, [&] { return server.finishedCount() > finished; }, 3600000))
        qFatal("the stream did not end");
    // Taken before the program is ended, so waiting for the file to settle or for the exit does
    // not count as transfer.
    const qint64 endMs = child.elapsedMs();
    figures.bytes = server.bytesSent() - sentBefore;
    figures.transferSeconds = (endMs - connectedMs) / 1000.0;
    if (stopAtEnd) {
        // The capture waits to reconnect; once its file stops growing it has written it all.
        qint64 size = -1;
        waitFor(
            child,
            [&] {
                // `size` begins at -1, which no file has, so the first look never counts as still.
                // The sleep keeps the looks at least 200 ms apart: sizes 900, 1000, 1000 end the
                // wait at the third.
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
    // Has to come after stop() or waitForExit(), since the CPU times are collected only when the
    // child has been reaped.
    figures.cpu = child.cpu();
    figures.peakKb = child.peakKb();
    // This order fixes what the indexes 0, 1 and 2 mean to flat() and to the memory rows in
    // main().
    for (double share : {0.1, 0.5, 0.9})
        figures.residentAt.append(residentAt(child, connectedMs, endMs, share));
    return figures;
}

// Each run gets a new ChildProcess, as samples and peak build up over the object's life. The
// file's size is read after the program has ended and before the file is removed; removing it
// frees the name and the disk space for the next run.
Figures run(StreamServer& server, const Contender& contender, const QDir& dir)
{
    ChildProcess child(contender.program, contender.arguments, dir.path());
    Figures figures = measure(server, child, contender.output, contender.stopAtEnd);
    figures.written = QFileInfo(contender.output).size();
    QFile::remove(contender.output);
    return figures;
}

// Milliseconds from the program's start to the first byte in `output`, against the paced server.
qint64 firstByteFromStart(ChildProcess& child, const QString& output)
{
    if (!child.start())
        qFatal("cannot start the program under test");
    waitFor(
        child, [&] { return QFileInfo(output).size() > 0; }, 30000);
    // Read before stop(), so ending the program is not counted. The child's clock starts just
    // before the process does, so loading the program is included.
    const qint64 ms = child.elapsedMs();
    child.stop(30000);
    return ms;
}

QString ffmpeg()
{
    // Given without a folder, so the PATH decides which ffmpeg is measured.
    return QStringLiteral("ffmpeg");
}

QString streamUrl(const QString& address)
{
    return QStringLiteral("http://%1:31339/%2").arg(address, Pids);
}

// `format`: "vob" or "mpegts".
QStringList ffmpegArguments(const QString& address, const QString& output,
                            const QString& format = QStringLiteral("vob"))
{
    // -y overwrites a file that is in the way and -nostdin keeps ffmpeg off the terminal, so a run
    // does not stop to ask.
    return {"-nostdin", "-v",   "error", "-y",   "-i",  streamUrl(address), "-map", "0",
            "-c",       "copy", "-f",    format, output};
}

// `formatOption`: "--ps" or "--ts".
QStringList captureArguments(const QString& address, const QString& output,
                             const QString& formatOption = QStringLiteral("--ps"))
{
    return {"--address", address,      "--video-pid", "101",     "--audio-pids",
            "102",       formatOption, output,        "--retry", "600000"};
}

// The three programs in turns that move on each round, with the first program's ratios to the
// other two: throughput to the second's, CPU per minute to the second's and the third's.
struct Trio
{
    // Same index as the contenders given to runTrio(), with one entry per round in each list.
    QList<Figures> figures[3];
    QList<double> throughputToSecond;
    QList<double> cpuToSecond;
    QList<double> cpuToThird;
};

// The ratios are about the first contender, so the capture must be at index 0. The reference to an
// array makes the compiler refuse any count other than three.
Trio runTrio(StreamServer& server, const Contender (&contenders)[3], const QDir& dir, int runs)
{
    Trio trio;
    for (int round = 0; round < runs; ++round) {
        print(QStringLiteral("Transport stream run %1 of %2 ...").arg(round + 1).arg(runs));
        for (int turn = 0; turn < 3; ++turn) {
            // Round 0 runs 0, 1, 2, round 1 runs 1, 2, 0 and round 2 runs 2, 0, 1, so over three
            // rounds each program has each place once.
            const int which = (round + turn) % 3;
            trio.figures[which].append(run(server, contenders[which], dir));
        }
        // Only now are all three runs of the round in, so the last() entries belong together and
        // each ratio compares runs made close to each other in time.
        const Figures& ours = trio.figures[0].last();
        trio.throughputToSecond.append(ours.throughput() / trio.figures[1].last().throughput());
        trio.cpuToSecond.append(ours.cpuPerMinute() / trio.figures[1].last().cpuPerMinute());
        trio.cpuToThird.append(ours.cpuPerMinute() / trio.figures[2].last().cpuPerMinute());
    }
    return trio;
}

// The machine's load over the last minute: other programs' work makes both contenders slower.
QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("unknown");
    // The first field of the line: "0.42 0.35 0.30 1/512 4711" gives 0.42.
    return QString::fromLatin1(file.readLine().split(' ').value(0));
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
    const QCommandLineOption runsOption("runs", "Runs of each program.", "runs", "5");
    const QCommandLineOption dirOption("dir", "Folder for the recordings (deleted after).",
                                       "folder");
    parser.addOptions({minutesOption, runsOption, dirOption});
    parser.process(app);
    const double minutes = parser.value(minutesOption).toDouble();
    // Text that is not a number gives 0, which becomes 1: median(), first() and last() below need
    // at least one run.
    const int runs = std::max(1, parser.value(runsOption).toInt());
    // QTemporaryDir replaces the XXXXXX with a unique name and deletes the folder and what is in
    // it when main() returns.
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
    // The paced server keeps the picture size and video bit rate and differs in address, pace and
    // length.
    options.asFastAsPossible = false;
    options.streamSeconds = 0;
    options.address = QHostAddress(PacedAddress);
    StreamServer paced(options);
    // Read before the encoding and the runs, which raise the load themselves.
    const QString loadBefore = loadAverage();
    print("Encoding the test programme ...");
    if (!fast.start() || !paced.start())
        qFatal("stream server: %s %s", qPrintable(fast.errorString()),
               qPrintable(paced.errorString()));

    const QString captureFile = dir.filePath("capture.m2p");
    const QString ffmpegFile = dir.filePath("ffmpeg.vob");
    // The capture is told capture.m2p, but its file on disk is capture[01].m2p, so `output` names
    // that one. It does not end with the stream, hence the true.
    const Contender capture{harvexcap, captureArguments(FastAddress, captureFile),
                            dir.filePath("capture[01].m2p"), true};
    const Contender reference{ffmpeg(), ffmpegArguments(FastAddress, ffmpegFile), ffmpegFile,
                              false};

    QList<Figures> ours;
    QList<Figures> theirs;
    QList<double> throughputRatios;
    QList<double> cpuRatios;
    for (int round = 1; round <= runs; ++round) {
        const bool captureFirst = round % 2 == 1;
        print(QStringLiteral("Run %1 of %2: %3 ...")
                  .arg(round)
                  .arg(runs)
                  .arg(captureFirst ? "capture, ffmpeg" : "ffmpeg, capture"));
        // Just one of the two tests around ffmpeg's run holds in a round, so each round adds one
        // entry to both lists and their last() entries form a pair.
        if (captureFirst)
            ours.append(run(fast, capture, dir));
        theirs.append(run(fast, reference, dir));
        if (!captureFirst)
            ours.append(run(fast, capture, dir));
        // For throughput a ratio above 1 favours the capture (90 against 60 MB/s gives 1.5); for
        // CPU one below 1 does.
        throughputRatios.append(ours.last().throughput() / theirs.last().throughput());
        cpuRatios.append(ours.last().cpuPerMinute() / theirs.last().cpuPerMinute());
        print(QStringLiteral("  throughput ratio %1, CPU ratio %2 (capture %3 + %4 s, ffmpeg "
                             "%5 + %6 s of user + system CPU)")
                  .arg(throughputRatios.last(), 0, 'f', 2)
                  .arg(cpuRatios.last(), 0, 'f', 2)
                  .arg(ours.last().cpu.user, 0, 'f', 3)
                  .arg(ours.last().cpu.system, 0, 'f', 3)
                  .arg(theirs.last().cpu.user, 0, 'f', 3)
                  .arg(theirs.last().cpu.system, 0, 'f', 3));
    }

    const QString copyFile = dir.filePath("copy.ts");
    const QString ffmpegTsFile = dir.filePath("ffmpeg.ts");
    // The order matters: runTrio() divides the figures of index 0 by those of 1 and 2, and the
    // columns of the table below follow it too.
    const Contender transportContenders[3] = {
        {harvexcap, captureArguments(FastAddress, dir.filePath("capture.ts"), "--ts"),
         dir.filePath("capture[01].ts"), true},
        {"curl", {"-s", "-o", copyFile, streamUrl(FastAddress)}, copyFile, false},
        {ffmpeg(), ffmpegArguments(FastAddress, ffmpegTsFile, "mpegts"), ffmpegTsFile, false}};
    const Trio transport = runTrio(fast, transportContenders, dir, runs);

    print("First bytes at the stream's own rate ...");
    // The live runs reuse the file names of the first comparison, which run() has removed; a file
    // with data still there would pass for a first byte at once.
    ChildProcess captureLive(harvexcap, captureArguments(PacedAddress, captureFile), dir.path());
    const qint64 ourFirstFromProcess = firstByteFromStart(captureLive, capture.output);
    qint64 ourFirstFromCall = -1;
    // The output is filled in when the child has ended, so this must follow firstByteFromStart().
    // A line "F 412" gives 412; of several the last counts, and with none the -1 stays.
    for (const QString& line : captureLive.output().split('\n')) {
        if (line.startsWith("F "))
            ourFirstFromCall = line.mid(2).toLongLong();
    }
    ChildProcess ffmpegLive(ffmpeg(), ffmpegArguments(PacedAddress, ffmpegFile), dir.path());
    const qint64 theirFirstFromProcess = firstByteFromStart(ffmpegLive, ffmpegFile);

    const auto row = [&](const QString& label, const std::function<double(const Figures&)>& figure,
                         int precision) {
        print(QStringLiteral("%1 %2 %3")
                  .arg(label, -34)
                  .arg(medianOf(ours, figure), 10, 'f', precision)
                  .arg(medianOf(theirs, figure), 10, 'f', precision));
    };
    // The ratio column is the median of the rounds' own ratios, not the quotient of the two
    // medians beside it, so the two need not agree. The caller works out `met`, on that same
    // median.
    const auto goal = [&](const QString& label, const std::function<double(const Figures&)>& figure,
                          int precision, const QList<double>& ratios, const QString& target,
                          bool met) {
        print(QStringLiteral("%1 %2 %3 %4  %5: %6")
                  .arg(label, -34)
                  .arg(medianOf(ours, figure), 10, 'f', precision)
                  .arg(medianOf(theirs, figure), 10, 'f', precision)
                  .arg(median(ratios), 7, 'f', 2)
                  .arg(target, verdict(met)));
    };
    // One run that grows by 2048 kB or more is enough for a "no".
    const bool flat = std::ranges::all_of(ours, &Figures::flat);
    const Figures& first = ours.first();

    print("");
    // The bit rate is taken over the stream's nominal length, not the transfer time: 1200000000
    // bytes for 30 minutes are 9600 Mbit over 1800 s, so 5.33 Mbit/s.
    print(QStringLiteral(
              "Stream: %1 min, %2 MB at %3 Mbit/s (MPEG-2 video 720x576, MPEG-1 Layer II), "
              "requested as /%4")
              .arg(minutes)
              .arg(first.bytes / 1048576.0, 0, 'f', 1)
              .arg(first.bytes * 8 / (minutes * 60) / 1e6, 0, 'f', 2)
              .arg(Pids));
    print(QStringLiteral("Written: capture %1 MB, ffmpeg %2 MB")
              .arg(first.written / 1048576.0, 0, 'f', 1)
              .arg(theirs.first().written / 1048576.0, 0, 'f', 1));
    print(
        QStringLiteral("Medians of %1 runs; a ratio is the median of the runs' ratios.").arg(runs));
    // The extremes show how far the rounds lie apart, which the medians hide.
    print(QStringLiteral("Runs' ratios from %1 to %2 (throughput), %3 to %4 (CPU); machine load %5 "
                         "before, %6 after")
              .arg(std::ranges::min(throughputRatios), 0, 'f', 2)
              .arg(std::ranges::max(throughputRatios), 0, 'f', 2)
              .arg(std::ranges::min(cpuRatios), 0, 'f', 2)
              .arg(std::ranges::max(cpuRatios), 0, 'f', 2)
              .arg(loadBefore, loadAverage()));
    print("");
    print(QStringLiteral("%1 %2 %3 %4  %5")
              .arg("", -34)
              .arg("capture", 10)
              .arg("ffmpeg", 10)
              .arg("ratio", 7)
              .arg("goal"));
    // The goal's text and its test are written separately, so a new limit has to go into both.
    goal("throughput (MB/s)", &Figures::throughput, 1, throughputRatios, ">= 1.5",
         median(throughputRatios) >= 1.5);
    goal("CPU s per minute of 8 Mbit/s", &Figures::cpuPerMinute, 4, cpuRatios, "<= 0.5",
         median(cpuRatios) <= 0.5);
    row("CPU s for the whole stream", &Figures::cpuSeconds, 3);
    row(
        "  of it user", [](const Figures& f) { return f.cpu.user; }, 3);
    row(
        "  of it system", [](const Figures& f) { return f.cpu.system; }, 3);
    row(
        "peak memory (MB)", [](const Figures& f) { return f.peakKb / 1024.0; }, 1);
    // `i` also picks the entry in residentAt, so 10, 50, 90 must stay in step with the shares in
    // measure().
    for (int i = 0; i < 3; ++i) {
        row(
            QStringLiteral("memory at %1 % of the stream (MB)").arg(QList{10, 50, 90}[i]),
            [i](const Figures& f) { return f.residentAt.value(i) / 1024.0; }, 1);
    }
    // The verdict is on the capture's column alone; ffmpeg's is there for comparison.
    print(QStringLiteral("%1 %2 %3         flat: %4")
              .arg("memory flat over every run", -34)
              .arg(flat ? "yes" : "no", 10)
              .arg(std::ranges::all_of(theirs, &Figures::flat) ? "yes" : "no", 10)
              .arg(verdict(flat)));
    print(QStringLiteral("%1 %2 %3")
              .arg("first byte, from program start (ms)", -34)
              .arg(ourFirstFromProcess, 10)
              .arg(theirFirstFromProcess, 10));
    // This number comes from the capture's own "F " line, so there is no ffmpeg column.
    print(QStringLiteral("%1 %2")
              .arg("first byte, from the start call (ms)", -34)
              .arg(ourFirstFromCall, 10));

    print("");
    print(QStringLiteral("Transport stream: the capture against a copy of the socket (curl) and "
                         "ffmpeg -c copy -f mpegts, medians of %1 runs")
              .arg(runs));
    print(QStringLiteral("%1 %2 %3 %4")
              .arg("", -34)
              .arg("capture", 10)
              .arg("copy", 10)
              .arg("ffmpeg", 10));
    // Columns in the order of transportContenders: capture, curl, ffmpeg.
    const auto trioRow = [&](const QString& label,
                             const std::function<double(const Figures&)>& figure, int precision) {
        print(QStringLiteral("%1 %2 %3 %4")
                  .arg(label, -34)
                  .arg(medianOf(transport.figures[0], figure), 10, 'f', precision)
                  .arg(medianOf(transport.figures[1], figure), 10, 'f', precision)
                  .arg(medianOf(transport.figures[2], figure), 10, 'f', precision));
    };
    trioRow("throughput (MB/s)", &Figures::throughput, 1);
    trioRow("CPU s per minute of 8 Mbit/s", &Figures::cpuPerMinute, 4);
    trioRow(
        "peak memory (MB)", [](const Figures& f) { return f.peakKb / 1024.0; }, 1);
    // The programs' own figures are already in the rows above, so unlike goal() this prints only
    // the median ratio.
    const auto ratio = [&](const QString& label, const QList<double>& ratios, const QString& target,
                           bool met) {
        print(QStringLiteral("%1 %2  %3: %4")
                  .arg(label, -34)
                  .arg(median(ratios), 10, 'f', 2)
                  .arg(target, verdict(met)));
    };
    // curl stores the bytes as they come, without parsing them, so these two ratios show what the
    // capture's own work costs.
    ratio("throughput, capture / copy", transport.throughputToSecond, ">= 0.9",
          median(transport.throughputToSecond) >= 0.9);
    ratio("CPU per minute, capture / copy", transport.cpuToSecond, "<= 1.5",
          median(transport.cpuToSecond) <= 1.5);
    ratio("CPU per minute, capture / ffmpeg", transport.cpuToThird, "<= 0.3",
          median(transport.cpuToThird) <= 0.3);
    print(QStringLiteral("%1 %2")
              .arg("memory flat over every run", -34)
              .arg(std::ranges::all_of(transport.figures[0], &Figures::flat) ? "yes" : "no", 10));
    print(QStringLiteral("machine load at the end %1").arg(loadAverage()));
    // The status is 0 whether or not the goals are met; a miss shows only in the printed text.
    return 0;
}
