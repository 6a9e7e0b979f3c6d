// Records from a receiver's stream server with the capture component, printing its reports:
//   harvexcap --address HOST --video-pid N [--audio-pids "N M"]
//             (--ps FILE [--split MB] | --ts FILE [--split MB] | --mkv FILE [--split MB]
//              | --es VIDEO_FILE AUDIO_FILE)
//             [--seconds S] [--stall-timeout MS] [--retry MS] [--data-flow-timeout MS]
//             [--file-size-limit BYTES]
// It stops after --seconds or on SIGINT/SIGTERM. Lines: "M <message>", "S <name>: <state>",
// "D <1 when data flows again, 0 when it stopped>",
// "F <milliseconds from the start call to the first byte on disk>",
// "R <1 when writing stopped on an error, else 0> <bytes written> <files, comma-separated>".
#include "ZedBasicObjects/ComError.h"
#include "components/HarvexEngine/CaptureRequest.h"
#include "components/HarvexEngine/HarvexCapture.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTimer>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif

#include <atomic>
#include <csignal>
#include <cstdio>

namespace {

// Set in the signal handler and read by the timer in main(), which does the actual stopping:
// little more than setting such a flag is allowed inside a handler.
std::atomic<bool> interrupted{false};

void onSignal(int)
{
    interrupted = true;
}

class PrintingCallback : public IHarvexProcessCallback
{
public:
    void OnMessage(const QString& sMessage) override { print("M " + sMessage); }
    void OnStateChange(const QString& sName, const QString& sState) override
    {
        print("S " + sName + ": " + sState);
    }
    void OnDataFlow(bool flowing) override { print(flowing ? "D 1" : "D 0"); }
    void OnFinished(const CaptureResult& result) override
    {
        // The file names go in last, so a % sequence in one of them is not taken for a
        // placeholder.
        print(QStringLiteral("R %1 %2 %3")
                  .arg(result.writeFailed ? 1 : 0)
                  .arg(result.bytesWritten)
                  .arg(result.files.join(',')));
    }
    // Static so that main() can print its own line the same way. The line break goes out in the
    // same call as the text, and the flush lets a program reading through a pipe see each line at
    // once.
    static void print(const QString& line)
    {
        std::fputs(qPrintable(line + '\n'), stdout);
        std::fflush(stdout);
    }
};

// Writes beyond `bytes` fail with EFBIG instead of ending the process: a disk that is full.
bool limitFileSize(qint64 bytes)
{
#ifdef Q_OS_UNIX
    // By default this signal ends the process; when it is ignored, the write itself returns the
    // error.
    std::signal(SIGXFSZ, SIG_IGN);
    // Sets the soft and the hard limit. It holds for every file the process writes, standard
    // output included when that is redirected to a file.
    const rlimit limit{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
    return setrlimit(RLIMIT_FSIZE, &limit) == 0;
#else
    Q_UNUSED(bytes);
    // The caller then refuses to run, instead of recording without the limit that was asked for.
    return false;
#endif
}

} // namespace

// Sets up the capture from the options, starts one kind of recording and polls until it is time to
// stop. Exit code 1 means that the start threw a ComError, 2 that the size limit could not be set.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption address(
        "address", "Receiver host; the stream comes from its port 31339.", "host");
    const QCommandLineOption videoPid("video-pid", "Video PID, decimal (0: none).", "pid", "0");
    const QCommandLineOption audioPids("audio-pids", "Audio PIDs, decimal, blank-separated.",
                                       "pids");
    const QCommandLineOption programStream("ps", "Program stream file (.m2p).", "file");
    const QCommandLineOption transportStream("ts", "Transport stream file (.ts).", "file");
    const QCommandLineOption matroska("mkv", "Matroska file (.mkv).", "file");
    const QCommandLineOption split("split", "Split size in MB (0: none).", "mb", "0");
    const QCommandLineOption elementary("es", "Video and audio files, comma-separated.", "files");
    const QCommandLineOption seconds("seconds", "Stop after this many seconds.", "s");
    const QCommandLineOption stall("stall-timeout", "Stall time-out in ms.", "ms");
    const QCommandLineOption retry("retry", "First retry delay in ms.", "ms");
    const QCommandLineOption dataFlow("data-flow-timeout", "No data for this long is no flow.",
                                      "ms");
    const QCommandLineOption sizeLimit("file-size-limit", "Fail writes beyond this size.", "bytes");
    parser.addOptions({address, videoPid, audioPids, programStream, transportStream, matroska,
                       split, elementary, seconds, stall, retry, dataFlow, sizeLimit});
    // Prints the help or an error about unknown options and ends the program itself in these
    // cases.
    parser.process(app);

    // Done before the capture starts, so that its files fall under the limit from their first
    // byte.
    if (parser.isSet(sizeLimit) && !limitFileSize(parser.value(sizeLimit).toLongLong())) {
        std::fputs("harvexcap: cannot limit the file size\n", stderr);
        return 2;
    }
    HarvexCapture capture;
    // Each setter is called only when its option was given; otherwise the capture keeps its own
    // default.
    if (parser.isSet(stall))
        capture.setStallTimeout(parser.value(stall).toInt());
    // The option changes the first delay; the second argument is fixed at 30 s here.
    if (parser.isSet(retry))
        capture.setRetryDelays(parser.value(retry).toInt(), 30000);
    if (parser.isSet(dataFlow))
        capture.setDataFlowTimeout(parser.value(dataFlow).toInt());

    // Declared before the process that reports to it, so it is still there if the process is
    // destroyed at the end of main().
    PrintingCallback callback;
    QString firstFile;
    QElapsedTimer sinceStart;
    std::unique_ptr<IHarvexProcess> process;
    try {
        // Runs from before the start call, so the time to connect is part of the F line.
        sinceStart.start();
        // The first match wins: --ps goes before --ts and --mkv, and without any of them the files
        // of --es are used.
        if (parser.isSet(programStream)) {
            // The output is written in numbered parts; the first one is what the timer below
            // watches for data.
            firstFile = HarvexCapture::partPath(parser.value(programStream), 1);
            process = capture.StartProgramStream(
                parser.value(address), parser.value(videoPid).toInt(), parser.value(audioPids),
                parser.value(programStream), static_cast<std::int16_t>(parser.value(split).toInt()),
                &callback);
        } else if (parser.isSet(transportStream) || parser.isSet(matroska)) {
            // The calls below take the PIDs as numbers, so the blank-separated text is parsed
            // first. Only the video and audio PIDs of the request are used.
            const CaptureRequest request =
                CaptureRequest::parse(parser.value(address), parser.value(videoPid).toInt(),
                                      Variant(parser.value(audioPids)), HarvexCapture::Timing{});
            // When both --ts and --mkv are given, Matroska is recorded.
            const bool mkv = parser.isSet(matroska);
            const QString file = parser.value(mkv ? matroska : transportStream);
            const auto splitMb = static_cast<std::int16_t>(parser.value(split).toInt());
            firstFile = HarvexCapture::partPath(file, 1);
            process =
                mkv ? capture.startMatroska(parser.value(address), request.videoPid,
                                            request.audioPids, file, splitMb, &callback)
                    : capture.startTransportStream(parser.value(address), request.videoPid,
                                                   request.audioPids, file, splitMb, &callback);
        } else {
            // value() gives an empty text for a missing entry, so a single name without a comma
            // leaves the audio file empty instead of reading beyond the list.
            const QStringList files = parser.value(elementary).split(',');
            firstFile = files.value(0);
            process = capture.StartElementaryStreams(
                parser.value(address), parser.value(videoPid).toInt(), parser.value(audioPids),
                files.value(0), files.value(1), 0, false, &callback);
        }
    } catch (const ComError& error) {
        std::fprintf(stderr, "harvexcap: %s (%ld)\n", qPrintable(error.description()),
                     error.number());
        return 1;
    }

    // Installed once the recording has started, when there is something for the timer to stop.
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    // 2.5 s become 2500 ms; -1 stands for no limit, so --seconds 0 stops at the first tick.
    const qint64 limitMs =
        parser.isSet(seconds) ? qint64(parser.value(seconds).toDouble() * 1000) : -1;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // The interval doubles as the state: 1 ms means that no data has been seen yet. A file
        // that does not exist has size 0. Once the F line is out, the slower 50 ms keep it from
        // being printed again and are enough to notice a stop.
        if (poll.interval() == 1 && QFileInfo(firstFile).size() > 0) {
            PrintingCallback::print(QStringLiteral("F %1").arg(sinceStart.elapsed()));
            poll.setInterval(50);
        }
        if (interrupted || (limitMs >= 0 && sinceStart.elapsed() >= limitMs)) {
            // The recording is stopped and its object released while the event loop still runs;
            // quit() then makes exec() return 0.
            process->Stop();
            process.reset();
            app.quit();
        }
    });
    poll.start(1);
    return app.exec();
}
