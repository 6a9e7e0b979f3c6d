#pragma once

#include "CaptureFixture.h"

#include "components/HarvexEngine/CaptureResult.h"

#include <QByteArray>
#include <QStringList>
#include <QTcpServer>

#include <functional>
#include <memory>
#include <optional>

// Recordings of a whole programme as today's receivers send it (PAT, PMT and every stream,
// whatever PIDs were asked for), and what ffprobe finds in them.

QByteArray readFile(const QString& path);

// Sends `stream` to the first client that asks, then closes the connection.
class WholeStreamServer
{
public:
    explicit WholeStreamServer(QByteArray stream);
    bool listen(const QString& address);

private:
    QByteArray m_stream;
    QTcpServer m_server;
};

struct Recorded
{
    CaptureResult result;
    QStringList messages;
    QStringList streamStates;
};

using CaptureStart = std::function<std::unique_ptr<IHarvexProcess>(
    HarvexCapture& capture, const QString& address, IHarvexProcessCallback* callback)>;

// Records `stream` until its connection ends (`whileRunning` is called then, the capture still
// running), then stops; nothing when it went wrong.
std::optional<Recorded> recordWhole(const QByteArray& stream, const CaptureStart& start,
                                    const std::function<void()>& whileRunning = {});

struct StreamInfo
{
    QStringList codecs;
    QStringList languages;
};
StreamInfo streamsOf(const QString& path);

// Whether the first video frame a decoder gets from the file is a key frame.
bool startsWithKeyFrame(const QString& path);
