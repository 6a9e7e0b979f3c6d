/*
 * Records what a capture reports and reads back what it wrote. A callback adds its report to a
 * public list between enter() and leave(), which note calls from a foreign thread or calls that
 * overlap, and the tests compare these lists later. Waiting goes through Qt's event loop, so
 * reports can still come in meanwhile. CaptureRun ties a started server, a temporary folder and a
 * capture together, and ffprobe, run as a child process, judges the recorded files.
 */
#include "CaptureFixture.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QThread>

RecordingCallback::RecordingCallback()
{
    m_clock.start();
}

void RecordingCallback::enter()
{
    if (QThread::currentThread() != QCoreApplication::instance()->thread())
        offThread = true;
    // The depth is 0 between calls, so a higher value means that a call came before the last one
    // had left. Both flags are only ever set here, so one breach still shows at the end of a test.
    if (m_depth++ > 0)
        overlapping = true;
}

void RecordingCallback::OnMessage(const QString& sMessage)
{
    enter();
    messages.append(sMessage);
    leave();
}

void RecordingCallback::OnStateChange(const QString& sName, const QString& sState)
{
    enter();
    states.append(State{sName, sState, m_clock.elapsed()});
    leave();
}

void RecordingCallback::OnDataFlow(bool flowing)
{
    enter();
    flows.append(flowing);
    leave();
}

void RecordingCallback::OnFinished(const CaptureResult& result)
{
    enter();
    results.append(result);
    messagesBeforeResult = messages.size();
    leave();
}

bool RecordingCallback::waitForMessage(const QString& fragment, int timeoutMs, int times)
{
    // Counts from the first message on, not from this call: waiting for a second connect needs
    // `times` = 2.
    return QTest::qWaitFor([&] { return count(fragment) >= times; }, timeoutMs);
}

int RecordingCallback::count(const QString& fragment) const
{
    return static_cast<int>(
        std::count_if(messages.cbegin(), messages.cend(),
                      [&](const QString& message) { return message.contains(fragment); }));
}

qint64 RecordingCallback::sum(const QString& pattern) const
{
    const QRegularExpression expression(pattern);
    qint64 total = 0;
    for (const QString& message : messages) {
        // One message may match several times: "PID 0x0065: 2" and a later "PID 0x0065: 1" give 3.
        for (const auto& match : expression.globalMatch(message))
            total += match.captured(1).toLongLong();
    }
    return total;
}

Probe probe(const QString& path)
{
    QProcess ffprobe;
    // Counting frames makes ffprobe decode the streams, so decoding errors reach stderr, which
    // stays empty otherwise.
    ffprobe.start("ffprobe",
                  {"-v", "error", "-count_frames", "-show_entries",
                   "stream=codec_name,nb_read_frames:format=duration", "-of", "json", path});
    ffprobe.waitForFinished(120000);
    Probe result;
    result.errors = QString::fromUtf8(ffprobe.readAllStandardError()).trimmed();
    const QJsonObject root = QJsonDocument::fromJson(ffprobe.readAllStandardOutput()).object();
    for (const QJsonValue stream : root.value("streams").toArray()) {
        result.codecs.append(stream["codec_name"].toString());
        // ffprobe writes this number as a JSON string, so toInt() on the value itself would give
        // 0.
        result.frames.append(stream["nb_read_frames"].toString().toInt());
    }
    result.duration = root.value("format")["duration"].toString().toDouble();
    return result;
}

QList<double> videoDecodeTimes(const QString& path)
{
    QProcess ffprobe;
    ffprobe.start("ffprobe", {"-v", "error", "-select_streams", "v", "-show_entries",
                              "packet=pts_time,dts_time", "-of", "csv=p=0", path});
    ffprobe.waitForFinished(120000);
    QList<double> times;
    for (const QByteArray& line : ffprobe.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> fields = line.trimmed().split(',');
        bool timed = false;
        bool ok = false;
        // A missing time is printed as "N/A", which fails to convert: "0.52,0.44" adds 0.44,
        // "N/A,N/A" nothing.
        fields.value(0).toDouble(&timed);
        const double time = fields.value(1).toDouble(&ok);
        if (timed && ok)
            times.append(time);
    }
    return times;
}

std::unique_ptr<StreamServer> startServer(const QString& address, StreamServerOptions options)
{
    options.address = QHostAddress(address);
    auto server = std::make_unique<StreamServer>(options);
    if (!server->start()) {
        qWarning("stream server on %s: %s", qPrintable(address), qPrintable(server->errorString()));
        return nullptr;
    }
    return server;
}

// Members are destroyed in reverse order of declaration: the process and the capture go before the
// callback they report to.
CaptureRun::CaptureRun(const QString& address, const StreamServerOptions& options)
    : address(address), server(startServer(address, options))
{
}

bool CaptureRun::recordProgramStream(int videoPid, const QString& audioPids, std::int16_t splitMb)
{
    process = capture.StartProgramStream(address, videoPid, Variant(audioPids), path("Film.m2p"),
                                         splitMb, &callback);
    return callback.waitForMessage("Verbunden mit " + address + ":31339");
}

void runFor(int msecs)
{
    QTest::qWait(msecs);
}
