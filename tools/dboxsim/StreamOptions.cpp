#include "StreamOptions.h"

void addStreamOptions(QCommandLineParser& parser)
{
    parser.addOptions({
        {"stream", "Serve the programme's TS on the stream port (31339): MPEG-2 video on the "
                   "video PID and MPEG audio or AC3 on each audio PID, synthesized and looped."},
        {"stream-port", "Port of the TS stream server (default 31339).", "port"},
        {"stream-file", "Loop this TS file instead of the synthesized programme.", "path"},
        {"stream-fast", "Send as fast as the client reads instead of at the stream's bitrate."},
    });
}

std::optional<StreamServerOptions> readStreamOptions(const QCommandLineParser& parser,
                                                     const QHostAddress& address,
                                                     const Programme& programme, QString& error)
{
    if (!parser.isSet("stream"))
        return std::nullopt;
    StreamServerOptions stream;
    stream.address = address;
    if (parser.isSet("stream-port")) {
        bool ok = false;
        const uint port = parser.value("stream-port").toUInt(&ok);
        if (!ok || port < 1 || port > 65535) {
            error = QStringLiteral("--stream-port wants a port number");
            return std::nullopt;
        }
        stream.port = static_cast<quint16>(port);
    }
    stream.tsFile = parser.value("stream-file");
    stream.asFastAsPossible = parser.isSet("stream-fast");

    bool ok = false;
    stream.videoPid = programme.videoPid.toInt(&ok);
    if (!ok) {
        error = QStringLiteral("--stream wants a decimal video PID");
        return std::nullopt;
    }
    stream.audioTracks.clear();
    for (const Programme::Audio& audio : programme.audio) {
        const int pid = audio.pid.toInt(&ok);
        if (!ok) {
            error = QStringLiteral("--stream wants decimal audio PIDs");
            return std::nullopt;
        }
        const bool ac3 = audio.name.endsWith(u" (AC3)");
        stream.audioTracks << StreamServerOptions::AudioTrack{
            pid, ac3 ? StreamServerOptions::AudioCodec::Ac3 : StreamServerOptions::AudioCodec::Mp2};
    }
    return stream;
}
