#pragma once

#include "ControlAnswers.h"
#include "Programme.h"
#include "tools/dboxsim/stream/StreamServerOptions.h"

#include <QHostAddress>
#include <QString>
#include <QStringList>

#include <optional>

class QCommandLineParser;

// Where the receiver sends its record and stop commands: the PC's recording server.
struct CommandTarget
{
    QString host = QStringLiteral("127.0.0.1");
    quint16 port = 4000;
};

// Everything the command line sets.
struct SimOptions
{
    // The dBox2 and the HD firmware up to 2011 send record and stop commands to the PC; today's
    // firmware is asked for its channels and guide and streams by channel id.
    enum class Generation
    {
        Dbox2,
        Today
    };

    Generation generation = Generation::Dbox2;
    QHostAddress address{QStringLiteral("127.0.0.2")}; // the receiver's own address
    // HTTP control interface
    quint16 httpPort = 80;
    Firmware firmware;
    int httpDelayMs = 0;
    bool refuseHttp = false;
    // Commands to the recording server
    Programme programme;
    CommandTarget recorder;
    // The TS stream server, when one is wanted.
    std::optional<StreamServerOptions> stream;
    // Today's receiver: its tuners, and the streams of its channels (with --stream).
    int tuners = 2;
    std::optional<int> guideEventMinutes; // every guide event's length; unset: by its kind
    QList<StreamServerOptions> channelStreams;
};

// Reads the program's arguments (the first is the program name). Exits with the usage text on
// --help; on an error returns nullopt and sets `error`.
std::optional<SimOptions> readSimOptions(const QStringList& arguments, QString& error);

// The options a command may carry, both on the command line and on a console line.
void addCommandOptions(QCommandLineParser& parser);
// Applies those given; returns what is wrong, or an empty text.
QString readCommandOptions(const QCommandLineParser& parser, Programme& programme,
                           CommandTarget& recorder);
