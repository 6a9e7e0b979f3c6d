/*
 * Derives the settings of the TS stream server from the command line and the programme. The HD
 * preset is laid down first, then the programme's PIDs and tracks, then options that change single
 * values, and last the PMT change, which is checked against the rest. The helpers note an error
 * and carry on, and the result is dropped at the end if there is one. For today's receiver the
 * finished SD and HD settings are copied once per channel.
 */
#include "StreamOptions.h"

#include <QRegularExpression>
#include <QStandardPaths>

namespace {

using AudioCodec = StreamServerOptions::AudioCodec;

// A decimal PID; sets `error` naming `option` when the text is none.
int readPid(const QString& text, const QString& option, QString& error)
{
    // PIDs have 13 bits, so 8191 is the highest. The number is returned even when it is wrong;
    // callers rely on the error being checked later.
    bool ok = false;
    const int pid = text.toInt(&ok);
    if (!ok || pid < 0 || pid > 0x1FFF)
        error = QStringLiteral("%1 wants a decimal PID, not \"%2\"").arg(option, text);
    return pid;
}

// An audio track as the receiver names it: the codec from the suffix (" (AC3)", " (AAC)", else
// MPEG audio), the language from a leading three-letter code ("deu (AC3)").
StreamServerOptions::AudioTrack audioTrack(const Programme::Audio& audio,
                                           StreamServerOptions& stream, QString& error)
{
    const int pid = readPid(audio.pid, QStringLiteral("an audio track"), error);
    // The suffix counts with its leading blank and in this exact case, as in defaultSelection(),
    // which picks the non-AC3 track.
    const AudioCodec codec = audio.name.endsWith(u" (AC3)")   ? AudioCodec::Ac3
                             : audio.name.endsWith(u" (AAC)") ? AudioCodec::Aac
                                                              : AudioCodec::Mp2;
    // The code must be lower case and followed by a blank or the end: \"deu (AC3)\" gives deu,
    // while \"Deutsch\" and \"deutsch\" give none, and the track then gets no language entry.
    static const QRegularExpression languageCode(QStringLiteral("^([a-z]{3})(?: |$)"));
    const QRegularExpressionMatch language = languageCode.match(audio.name);
    if (language.hasMatch())
        stream.languages[pid] = language.captured(1).toLatin1();
    return {pid, codec};
}

bool readSize(const QString& text, StreamServerOptions& stream)
{
    static const QRegularExpression size(QStringLiteral("^(\\d{2,4})x(\\d{2,4})$"));
    const QRegularExpressionMatch match = size.match(text);
    // Two to four digits keep each side within 10 to 9999, so the conversions cannot fail.
    // 1920x1080 passes, 353x288 is refused for its odd width, and a refused size leaves the stream
    // untouched.
    if (!match.hasMatch() || match.captured(1).toInt() % 2 || match.captured(2).toInt() % 2)
        return false;
    stream.width = match.captured(1).toInt();
    stream.height = match.captured(2).toInt();
    return true;
}

// The HD channel's stream: H.264 in 720p, teletext, subtitles and its PMT PID.
void setHdStream(StreamServerOptions& stream)
{
    // A preset only: it is applied before readStreamValues(), so that size, bit rate and the PIDs
    // can still be changed by options.
    stream.videoCodec = StreamServerOptions::VideoCodec::H264;
    stream.width = 1280;
    stream.height = 720;
    stream.videoBitRate = 4000000;
    stream.subtitlePid = 6131;
    stream.pmtPid = 6100;
}

// The options that change single values of the stream; sets `error` when one is wrong.
void readStreamValues(const QCommandLineParser& parser, const Programme& programme, bool hd,
                      StreamServerOptions& stream, QString& error)
{
    if (parser.isSet("stream-size") && !readSize(parser.value("stream-size"), stream))
        error = QStringLiteral("--stream-size wants an even WIDTHxHEIGHT, e.g. 1920x1080");
    if (parser.isSet("stream-bitrate")) {
        bool ok = false;
        stream.videoBitRate = parser.value("stream-bitrate").toInt(&ok);
        if (!ok || stream.videoBitRate < 100000)
            error = QStringLiteral("--stream-bitrate wants bits per second, at least 100000");
    }
    // The PID comes from the programme, not from this option, so a bad --vtxtpid is noticed only
    // when teletext is sent.
    if (hd || parser.isSet("stream-teletext"))
        stream.teletextPid = readPid(programme.teletextPid, QStringLiteral("--vtxtpid"), error);
    if (parser.isSet("subtitle-pid"))
        stream.subtitlePid =
            readPid(parser.value("subtitle-pid"), QStringLiteral("--subtitle-pid"), error);
    if (parser.isSet("pmt-pid"))
        stream.pmtPid = readPid(parser.value("pmt-pid"), QStringLiteral("--pmt-pid"), error);
    for (const int pid : {stream.teletextPid, stream.subtitlePid}) {
        // A PID of 0 stands for a service that is not sent and gets no language.
        if (pid)
            stream.languages[pid] = "deu";
    }
    bool ok = false;
    // The service id is the lowest 16 bits of the channel id: 44d00016dca gives 6dca, which is
    // 28106. Text that is not hex, or exceeds 64 bits, clears ok.
    stream.serviceId = static_cast<int>(programme.channelId.toULongLong(&ok, 16) & 0xFFFF);
    if (!ok)
        error = QStringLiteral("--stream wants a hexadecimal channel id");
}

// The audio track the PMT gains later, and when.
void readPmtChange(const QCommandLineParser& parser, StreamServerOptions& stream, QString& error)
{
    if (parser.isSet("pmt-added-apid")) {
        const QString value = parser.value("pmt-added-apid");
        const qsizetype equals = value.indexOf(u'=');
        if (equals <= 0)
            error = QStringLiteral("--pmt-added-apid wants PID=NAME, not \"%1\"").arg(value);
        else
            stream.addedAudioTrack =
                audioTrack({value.left(equals), value.mid(equals + 1)}, stream, error);
    }
    if (parser.isSet("pmt-change-after")) {
        bool ok = false;
        stream.pmtChangeSeconds = parser.value("pmt-change-after").toDouble(&ok);
        if (!ok || stream.pmtChangeSeconds < 0)
            error = QStringLiteral("--pmt-change-after wants seconds");
        else if (!stream.addedAudioTrack)
            error = QStringLiteral("--pmt-change-after needs --pmt-added-apid");
    }
    // A file is looped as it is, so no track can be added to it. This needs tsFile to be set
    // before the call.
    if (stream.addedAudioTrack && !stream.tsFile.isEmpty())
        error = QStringLiteral("--pmt-added-apid needs the synthesized stream, not --stream-file");
}

} // namespace

void addStreamOptions(QCommandLineParser& parser)
{
    parser.addOptions({
        {"stream",
         "Serve the programme's TS on the stream port (31339): MPEG-2 video (H.264 with "
         "--hd-channel) on the video PID and MPEG audio, AC3 (names ending \" (AC3)\") or AAC "
         "(\" (AAC)\") on each audio PID, synthesized and looped. \"GET /<hex PID>,...\" gets "
         "those PIDs alone, as from a dBox2; \"GET /id=<channel id>\" the whole programme with "
         "its PAT and PMT, as from today's receivers. The PMT names an audio track's language "
         "when its name starts with a three-letter code (\"deu (AC3)\")."},
        {"stream-port", "Port of the TS stream server (default 31339).", "port"},
        {"stream-file", "Loop this TS file instead of the synthesized programme.", "path"},
        {"stream-fast", "Send as fast as the client reads instead of at the stream's bitrate."},
        {"stream-size", "Picture size (default 352x288; 1280x720 with --hd-channel).",
         "WIDTHxHEIGHT"},
        {"stream-bitrate", "Video bit rate (default 1500000; 4000000 with --hd-channel).", "bit/s"},
        {"stream-teletext", "Send teletext (page 100) on the teletext PID (with --hd-channel "
                            "always)."},
        {"subtitle-pid", "Send DVB subtitles on this PID (with --hd-channel 6131).", "pid"},
        {"pmt-pid", "PMT PID of the programme (default 100; 6100 with --hd-channel).", "pid"},
        {"pmt-added-apid",
         "An audio track the PMT gains later, in a new version, e.g. \"6124=eng (AC3)\": its "
         "packets are sent from then on; the console command \"pmt-change\" changes it.",
         "pid=name"},
        {"stream-cache",
         "Keep synthesized streams in this folder and use them again on the next start with the "
         "same stream options (default: dboxsim in the user's cache folder; \"\": none).",
         "folder"},
        {"pmt-change-after",
         "Change the PMT after this much stream, counted from the stream server's start.",
         "seconds"},
    });
}

// Empty without an error text means that no stream is wanted; empty with one means that an option
// is wrong. The error must be empty on entry, since any text left in it would make the final check
// fail.
std::optional<StreamServerOptions> readStreamOptions(const QCommandLineParser& parser,
                                                     const QHostAddress& address,
                                                     const Programme& programme, bool hd,
                                                     QString& error)
{
    if (!parser.isSet("stream"))
        return std::nullopt;
    StreamServerOptions stream;
    stream.address = address;
    if (parser.isSet("stream-port")) {
        bool ok = false;
        // Read as a wider number and then limited, so 65536 is refused instead of wrapping to 0 in
        // the cast.
        const uint port = parser.value("stream-port").toUInt(&ok);
        if (!ok || port < 1 || port > 65535) {
            error = QStringLiteral("--stream-port wants a port number");
            return std::nullopt;
        }
        stream.port = static_cast<quint16>(port);
    }
    stream.tsFile = parser.value("stream-file");
    stream.asFastAsPossible = parser.isSet("stream-fast");
    const QString userCache =
        QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    // A folder given by option is used as it stands. Otherwise it is a dboxsim folder below the
    // user's cache, or none when the platform names no cache location.
    stream.cacheFolder = parser.isSet("stream-cache") ? parser.value("stream-cache")
                         : userCache.isEmpty()        ? QString()
                                                      : userCache + "/dboxsim";
    if (hd)
        setHdStream(stream);

    bool ok = false;
    stream.videoPid = programme.videoPid.toInt(&ok);
    if (!ok) {
        error = QStringLiteral("--stream wants a decimal video PID");
        return std::nullopt;
    }
    // Drops any tracks the settings start with, so that only the programme's own are sent.
    stream.audioTracks.clear();
    for (const Programme::Audio& audio : programme.audio)
        stream.audioTracks << audioTrack(audio, stream, error);
    readStreamValues(parser, programme, hd, stream, error);
    readPmtChange(parser, stream, error);
    // One check covers all the helpers above, which may have left unusable numbers in the stream.
    if (!error.isEmpty())
        return std::nullopt;
    return stream;
}

// Gives one entry per channel, in lineup order. The port, address and PIDs stay those of the
// shared settings, so channels of one kind differ by service id; ZDF HD gets 2b66, which is 11110.
QList<StreamServerOptions> channelStreams(const Lineup& lineup, const StreamServerOptions& sd,
                                          const StreamServerOptions& hd)
{
    QList<StreamServerOptions> streams;
    for (const LineupChannel& channel : lineup.channels) {
        // Radio channels start from the SD settings too, and are then marked as radio and cut down
        // to the first audio track.
        StreamServerOptions stream = channel.kind == LineupChannel::Kind::Hd ? hd : sd;
        stream.serviceId = channel.serviceId();
        stream.radio = channel.radio();
        if (stream.radio)
            stream.audioTracks = stream.audioTracks.mid(0, 1); // no AC3 on the radio
        streams << stream;
    }
    return streams;
}
