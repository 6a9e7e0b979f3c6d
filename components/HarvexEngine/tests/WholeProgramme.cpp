/*
 * Plays a prepared stream to the capture component over a local connection and asks ffprobe about
 * the resulting files. recordWhole() ties the parts together: it serves the stream, lets the
 * caller start the capture, waits until the capture reports the connection as interrupted, and
 * stops it. streamsOf() and startsWithKeyFrame() are independent of that and look at any file.
 */
#include "WholeProgramme.h"

#include "components/HarvexEngine/CaptureRequest.h"
#include "tools/dboxsim/support/FreeLoopback.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpSocket>

// An unreadable file gives the same empty array as an empty one.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

WholeStreamServer::WholeStreamServer(QByteArray stream) : m_stream(std::move(stream))
{
    QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
        QTcpSocket* socket = m_server.nextPendingConnection();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            // Peeking leaves the request in the buffer, so one that arrives in pieces is looked at
            // again from its start. The property keeps later data from triggering a second answer.
            if (!socket->peek(4096).contains("\r\n\r\n") || socket->property("sent").toBool())
                return;
            socket->readAll();
            socket->setProperty("sent", true);
            socket->write("HTTP/1.0 200 OK\r\nContent-Type: video/mpeg\r\n\r\n" + m_stream);
            // Qt writes out what is still pending before it closes. With no Content-Length in the
            // answer, the close marks the end of the stream.
            socket->disconnectFromHost();
        });
    });
}

bool WholeStreamServer::listen(const QString& address)
{
    // The port is fixed, so recordWhole() looks for a free address instead.
    return m_server.listen(QHostAddress(address), CaptureRequest::StreamPort);
}

std::optional<Recorded> recordWhole(const QByteArray& stream, const CaptureStart& start,
                                    const std::function<void()>& whileRunning)
{
    const QString address = freeLoopbackAddress({CaptureRequest::StreamPort});
    WholeStreamServer server(stream);
    if (!server.listen(address))
        return std::nullopt;
    // Declared before the capture and the process, so it is destroyed after both.
    RecordingCallback callback;
    HarvexCapture capture;
    // With a minute until the first retry, the capture does not fetch the stream a second time
    // before it is stopped.
    capture.setRetryDelays(60000, 60000);
    std::unique_ptr<IHarvexProcess> process = start(capture, address, &callback);
    if (!callback.waitForMessage("Verbindung unterbrochen", 30000))
        return std::nullopt;
    if (whileRunning)
        whileRunning();
    process->Stop();
    // The result must have been reported by the time Stop() returns; none, or more than one,
    // counts as a failure.
    if (callback.results.size() != 1)
        return std::nullopt;
    QStringList streamStates;
    for (const RecordingCallback::State& state : callback.states)
        if (state.name == "Datenströme")
            streamStates.append(state.text);
    return Recorded{callback.results.value(0), callback.messages, streamStates};
}

StreamInfo streamsOf(const QString& path)
{
    QProcess ffprobe;
    ffprobe.start("ffprobe", {"-v", "error", "-show_entries",
                              "stream=codec_name:stream_tags=language", "-of", "json", path});
    ffprobe.waitForFinished(60000);
    StreamInfo info;
    const QJsonObject root = QJsonDocument::fromJson(ffprobe.readAllStandardOutput()).object();
    // Both lists get an entry for each stream, so equal indexes belong together; a stream without
    // a language tag adds an empty text.
    for (const QJsonValue stream : root.value("streams").toArray()) {
        info.codecs.append(stream["codec_name"].toString());
        info.languages.append(stream["tags"]["language"].toString());
    }
    return info;
}

bool startsWithKeyFrame(const QString& path)
{
    QProcess ffprobe;
    // The interval makes ffprobe read a single packet, whose flags start with K for a key frame.
    ffprobe.start("ffprobe", {"-v", "error", "-select_streams", "v", "-show_entries",
                              "packet=flags", "-read_intervals", "%+#1", "-of", "csv=p=0", path});
    ffprobe.waitForFinished(60000);
    return ffprobe.readAllStandardOutput().trimmed().startsWith("K");
}
