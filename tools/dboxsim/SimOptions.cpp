/*
 * Turns the command line into one set of simulator options, and applies the programme options that
 * console lines may carry too. Reading goes from general to particular: generation, HTTP settings,
 * programme, then the streams, which are derived from the address and programme read before them.
 * Problems are reported as a text, and the first failing stage ends the reading. Values not given
 * keep the defaults of the option structs.
 */
#include "SimOptions.h"

#include "StreamOptions.h"

#include <QCommandLineParser>

namespace {

std::optional<quint16> readPort(const QString& text)
{
    bool ok = false;
    // toUShort already fails on negative numbers, on other text and above 65535, so with 0
    // excluded the result lies in 1 to 65535.
    const quint16 port = text.toUShort(&ok);
    return ok && port != 0 ? std::optional<quint16>(port) : std::nullopt;
}

// The receiver's default selection: the lowest-numbered audio PID that is not AC3.
QString defaultSelection(const QList<Programme::Audio>& audio)
{
    // PIDs are compared as numbers, not as text, so 99 comes before 102. With 102=Deutsch and
    // 106=Dolby Digital (AC3) the result is \"102\"; when every track is AC3 it is an empty text.
    std::optional<qulonglong> lowest;
    for (const Programme::Audio& stream : audio) {
        const qulonglong pid = stream.pid.toULongLong();
        if (!stream.name.endsWith(u" (AC3)") && (!lowest || pid < *lowest))
            lowest = pid;
    }
    return lowest ? QString::number(*lowest) : QString();
}

QString readAudio(const QStringList& values, QList<Programme::Audio>& audio)
{
    // The given tracks replace the whole list, they are not added to the default ones.
    audio.clear();
    for (const QString& value : values) {
        // Splits at the first equals sign, so a name may hold more of them. The test for 0 or less
        // refuses both a missing sign (-1) and an empty PID (0).
        const qsizetype equals = value.indexOf(u'=');
        if (equals <= 0)
            return QStringLiteral("--apid wants PID=NAME, not \"%1\"").arg(value);
        audio.append({value.left(equals), value.mid(equals + 1)});
    }
    return {};
}

const QList<QCommandLineOption>& commandOptions()
{
    static const QList<QCommandLineOption> options = {
        {"recorder", "The recording server that commands go to (default 127.0.0.1:4000).",
         "host:port"},
        {"channel", "Channel name.", "text"},
        {"title", "EPG title.", "text"},
        {"info1", "EPG short text.", "text"},
        {"info2", "EPG description.", "text"},
        {"channel-id", "Channel id, hex.", "hex"},
        {"epgid", "EPG event id, decimal.", "number"},
        {"mode", "0 standby, 1 TV, 2 radio.", "number"},
        {"vpid", "Video PID, decimal.", "pid"},
        {"apid", "An audio PID and its name, e.g. \"106=Dolby Digital (AC3)\"; repeat for more.",
         "pid=name"},
        {"selected", "Selected audio PIDs, separated by blanks (default: lowest non-AC3).", "pids"},
        {"vtxtpid", "Teletext PID, decimal.", "pid"},
    };
    return options;
}

// --generation and what only today's receiver has; false with `error` set when they are wrong.
bool readGeneration(const QCommandLineParser& parser, SimOptions& options, QString& error)
{
    // Checks here note an error and go on, so when several options are wrong the last message is
    // the one shown. The error text must be empty on entry, because the result is taken from it.
    const QString generation = parser.value("generation");
    if (generation == u"today")
        options.generation = SimOptions::Generation::Today;
    else if (parser.isSet("generation") && generation != u"dbox2")
        error = QStringLiteral("--generation wants dbox2 or today");
    if (parser.isSet("tuners")) {
        bool ok = false;
        options.tuners = parser.value("tuners").toInt(&ok);
        if (!ok || options.tuners < 1)
            error = QStringLiteral("--tuners wants a count of at least 1");
    }
    if (parser.isSet("guide-event-minutes")) {
        bool ok = false;
        // The number is stored before it is checked. That does no harm, as a wrong one makes the
        // function return false and the caller drops the options. The lower limit also keeps the
        // guide's loops finite.
        options.guideEventMinutes = parser.value("guide-event-minutes").toInt(&ok);
        if (!ok || *options.guideEventMinutes < 1 || *options.guideEventMinutes > 600)
            error = QStringLiteral("--guide-event-minutes wants 1 to 600 minutes");
    }
    const bool today = options.generation == SimOptions::Generation::Today;
    // Runs after the generation is known. These three options shape one programme, whereas today's
    // receiver serves a whole lineup.
    for (const char* single : {"stream-file", "pmt-added-apid", "hd-channel"}) {
        if (today && parser.isSet(single))
            error = QStringLiteral("--%1 is for the single programme, not --generation today")
                        .arg(QLatin1StringView(single));
    }
    return error.isEmpty();
}

} // namespace

void addCommandOptions(QCommandLineParser& parser)
{
    parser.addOptions(commandOptions());
}

// Changes only what the parser was given, so repeated calls on the same programme and target add
// up: a title set by one console line is still there for the next.
QString readCommandOptions(const QCommandLineParser& parser, Programme& programme,
                           CommandTarget& recorder)
{
    if (parser.isSet("recorder")) {
        const QString value = parser.value("recorder");
        // The last colon separates the port, so a host that holds colons itself stays whole.
        // \"pc:4000\" gives host \"pc\" and port 4000. Without a colon the index is -1, the whole
        // text is tried as a port, and the test below refuses it either way.
        const qsizetype colon = value.lastIndexOf(u':');
        const std::optional<quint16> port = readPort(value.mid(colon + 1));
        if (colon <= 0 || !port)
            return QStringLiteral("--recorder wants host:port, not \"%1\"").arg(value);
        recorder = {value.left(colon), *port};
    }
    // Pairs each plain text option with the member it sets, so a new one needs a row here and an
    // entry in commandOptions(). The values are copied without checks, to let odd ones through.
    const std::pair<const char*, QString Programme::*> texts[] = {
        {"channel", &Programme::channelName},
        {"title", &Programme::epgTitle},
        {"info1", &Programme::info1},
        {"info2", &Programme::info2},
        {"channel-id", &Programme::channelId},
        {"epgid", &Programme::epgId},
        {"mode", &Programme::mode},
        {"vpid", &Programme::videoPid},
        {"selected", &Programme::selectedAudioPids},
        {"vtxtpid", &Programme::teletextPid},
    };
    for (const auto& [name, member] : texts) {
        if (parser.isSet(name))
            programme.*member = parser.value(name);
    }
    if (parser.isSet("apid")) {
        if (const QString error = readAudio(parser.values("apid"), programme.audio);
            !error.isEmpty())
            return error;
        // New tracks make the old selection meaningless, even one chosen by an earlier command, so
        // it is worked out again unless this call names one. 201=deu and 202=eng (AC3) select
        // \"201\".
        if (!parser.isSet("selected"))
            programme.selectedAudioPids = defaultSelection(programme.audio);
    }
    return {};
}

// An empty result comes with an error text in each case. The error is also used as a running state
// between the stages, so it should be empty when this is called.
std::optional<SimOptions> readSimOptions(const QStringList& arguments, QString& error)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Plays a Neutrino receiver (dBox2) on loopback: its HTTP control interface, and the record "
        "and stop commands it sends to a recording server. Commands are read from stdin, one a "
        "line: \"record\" or \"stop\", optionally followed by command options, which stay in "
        "effect; \"off\" and \"on\" close and open the HTTP control interface again, as when the "
        "receiver is switched off and on.\n"
        "With --generation today it plays today's receiver instead, which sends no commands: "
        "bouquets of SD, HD and radio channels, a guide from a few hours ago to four days ahead "
        "(on every channel a programme starts two minutes after the simulator), zapping, standby, "
        "and with --stream \"GET /id=<channel id>\" and \"GET /\" streams on its tuners. Its "
        "stdin lines: \"standby on|off\", \"power off|on\" (off: neither port answers), "
        "\"tuners N\", \"zap <channel id>\", \"move-event <event id> <minutes>\" (a guide "
        "event moves by that many minutes, earlier when negative), \"box-record <channel id>|off\" "
        "(the box records that channel itself: it holds a tuner, the channel's streams end and new "
        "ones are refused, \"setmode?status\" says on), and the stream faults below; each answers "
        "\"done <line>\".");
    parser.addHelpOption();
    parser.addOptions({
        {"generation",
         "dbox2 (default: the dBox2 and the HD firmware up to 2011, which send record and stop "
         "commands) or today (today's firmware, asked for channels and guide).",
         "dbox2|today"},
        {"tuners", "Today's receiver: its number of tuners (default 2).", "count"},
        {"guide-event-minutes",
         "Today's receiver: every guide event lasts this long (default: as long as its kind, "
         "5 to 150 minutes).",
         "minutes"},
        {"address",
         "The receiver's own address: it listens and sends from here (default "
         "127.0.0.2).",
         "address"},
        {"http-port", "Port of the HTTP control interface (default 80).", "port"},
        {"httpdversion",
         "Web server generation: 1 (/control/popup), 2 (/control/message, old "
         "nhttpd) or 3 (yhttpd). Default 3.",
         "1|2|3"},
        {"httpdversion-answer", "Answer this text to /control/info?httpdversion instead.", "text"},
        {"headerless-info", "Answer /control/info without any HTTP header, as old firmware did."},
        {"empty-info", "Answer /control/info with an empty body."},
        {"http-delay", "Wait this long before each HTTP answer.", "ms"},
        {"refuse-http", "Do not listen on the HTTP port: connections are refused."},
        {"clock", "A fixed receiver clock instead of the PC's.", "yyyy-MM-dd HH:mm:ss"},
        {"hd-channel",
         "The programme is an HD channel as receivers from 2009 on show it: \"ZDF HD\", channel id "
         "b248277500012b66, H.264 video on 6110, AC3 \"deu (AC3)\" on 6122 (selected), AAC "
         "\"eng (AAC)\" on 6123, teletext on 6130; with --stream also DVB subtitles on 6131 and "
         "the PMT on 6100. The options below change single values."},
    });
    addCommandOptions(parser);
    addStreamOptions(parser);
    // Ends the program itself on --help, an unknown option or a missing value, so the code below
    // sees only options that were parsed.
    parser.process(arguments);
    if (!parser.positionalArguments().isEmpty()) {
        error =
            QStringLiteral("unexpected argument \"%1\"").arg(parser.positionalArguments().first());
        return std::nullopt;
    }

    SimOptions options;
    if (!readGeneration(parser, options, error))
        return std::nullopt;
    // Must be settled before the streams are read, since they take over this address.
    if (parser.isSet("address") && !options.address.setAddress(parser.value("address"))) {
        error = QStringLiteral("--address wants an IP address");
        return std::nullopt;
    }
    if (parser.isSet("http-port")) {
        const std::optional<quint16> port = readPort(parser.value("http-port"));
        if (!port) {
            error = QStringLiteral("--http-port wants a port number");
            return std::nullopt;
        }
        options.httpPort = *port;
    }
    if (parser.isSet("httpdversion")) {
        const QString generation = parser.value("httpdversion");
        if (generation != u"1" && generation != u"2" && generation != u"3") {
            error = QStringLiteral("--httpdversion wants 1, 2 or 3");
            return std::nullopt;
        }
        // The check above leaves exactly one digit, so the first character is the whole value.
        options.firmware.generation = generation.front().toLatin1();
    }
    // Taken as it stands and independent of --httpdversion, so the answered text may disagree with
    // the generation simulated.
    if (parser.isSet("httpdversion-answer"))
        options.firmware.httpdVersionAnswer = parser.value("httpdversion-answer").toLatin1();
    options.firmware.headerlessInfo = parser.isSet("headerless-info");
    options.firmware.emptyInfo = parser.isSet("empty-info");
    if (parser.isSet("http-delay")) {
        bool ok = false;
        options.httpDelayMs = parser.value("http-delay").toInt(&ok);
        // Zero is allowed and means no delay; only negative numbers and other text are refused.
        if (!ok || options.httpDelayMs < 0) {
            error = QStringLiteral("--http-delay wants milliseconds");
            return std::nullopt;
        }
    }
    options.refuseHttp = parser.isSet("refuse-http");
    if (parser.isSet("clock")) {
        // The text must match the pattern exactly; an impossible date such as 2009-02-30 comes out
        // invalid and is refused too.
        const QDateTime clock =
            QDateTime::fromString(parser.value("clock"), u"yyyy-MM-dd HH:mm:ss");
        if (!clock.isValid()) {
            error = QStringLiteral("--clock wants yyyy-MM-dd HH:mm:ss");
            return std::nullopt;
        }
        options.firmware.clock = clock;
    }
    // Replaces the whole programme, so it has to come before the single options, which then change
    // values of the HD channel. The other way round they would be lost.
    if (parser.isSet("hd-channel"))
        options.programme = Programme::hdChannel();
    // Assigns the error, clearing it on success, so the stream reading below starts with an empty
    // text.
    error = readCommandOptions(parser, options.programme, options.recorder);
    if (!error.isEmpty())
        return std::nullopt;
    // An empty result alone is no failure here: it also means that --stream was not given. Only
    // the error text tells the two apart.
    options.stream = readStreamOptions(parser, options.address, options.programme,
                                       parser.isSet("hd-channel"), error);
    if (!error.isEmpty())
        return std::nullopt;
    if (options.generation == SimOptions::Generation::Today && options.stream) {
        // Reads the same stream options a second time, now for the built-in HD programme. Size,
        // bit rate and port therefore apply to both kinds, while --vpid or --apid change only the
        // SD streams.
        const std::optional<StreamServerOptions> hd =
            readStreamOptions(parser, options.address, Programme::hdChannel(), true, error);
        // Here an empty result can only be an error, because the first reading has shown that
        // --stream is given.
        if (!hd)
            return std::nullopt;
        options.channelStreams = channelStreams(Lineup::standard(), *options.stream, *hd);
    }
    return options;
}
