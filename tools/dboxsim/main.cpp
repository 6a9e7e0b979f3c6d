// dboxsim: plays a Neutrino receiver on loopback for tests and demonstrations.
#include "Console.h"
#include "ConsoleCommands.h"
#include "ConsoleInput.h"
#include "ControlServer.h"
#include "SimOptions.h"
#include "TodayAnswers.h"
#include "TodayConsole.h"
#include "tools/dboxsim/stream/StreamServer.h"

#include <QCoreApplication>

#include <cstdio>
#include <memory>

// Reads the options, opens the HTTP control server and, if asked for, the stream server, then lets
// console lines act on them in Qt's event loop. The options, the servers and the simulated
// receiver are locals that the callbacks hold by reference, so they have to live until app.exec()
// returns. With the Today generation one receiver serves both the web answers and the stream
// server, so a zap on one side shows on the other. The exit code is 2 for bad options and 1 for an
// endpoint that cannot be opened.
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("dboxsim"));

    QString error;
    std::optional<SimOptions> parsed = readSimOptions(QCoreApplication::arguments(), error);
    if (!parsed) {
        std::fprintf(stderr, "dboxsim: %s\n", qPrintable(error));
        return 2;
    }
    SimOptions& options = *parsed;
    const QString httpEndpoint =
        QStringLiteral("%1:%2").arg(options.address.toString()).arg(options.httpPort);

    // Evaluated at each call: a fixed clock stays put, otherwise the time runs on with the
    // computer's.
    const auto receiverTime = [&options] {
        return options.firmware.clock.value_or(QDateTime::currentDateTime());
    };
    std::unique_ptr<TodaySimulation> today;
    ControlServer::Answer answer = [&options](const QByteArray& target) {
        return controlAnswer(target, options.firmware, options.programme);
    };
    if (options.generation == SimOptions::Generation::Today) {
        // The receiver is a shared pointer because the stream server gets it as well. The guide is
        // laid out once, from the time at the start, while answers ask for the time anew.
        today.reset(
            new TodaySimulation{std::make_shared<TodayReceiver>(Lineup::standard(), options.tuners),
                                Guide(Lineup::standard(), receiverTime().toSecsSinceEpoch(),
                                      options.guideEventMinutes)});
        answer = [&today, receiverTime](const QByteArray& target) {
            return todayAnswer(target, *today->receiver, today->guide, receiverTime());
        };
    }
    ControlServer control(answer, options.httpDelayMs);
    // Refusing means never listening, so the system itself turns clients away; the control object
    // still exists for the console.
    if (options.refuseHttp) {
        printLine(QStringLiteral("refusing ") + httpEndpoint);
    } else if (control.listen(options.address, options.httpPort)) {
        printLine(QStringLiteral("listening ") + httpEndpoint);
    } else {
        std::fprintf(stderr, "dboxsim: cannot listen on %s: %s\n", qPrintable(httpEndpoint),
                     qPrintable(control.errorString()));
        return 1;
    }

    std::unique_ptr<StreamServer> stream;
    if (options.stream) {
        // Other generations have no receiver to ask, so the pointer is null.
        stream = std::make_unique<StreamServer>(*options.stream, options.channelStreams,
                                                today ? today->receiver
                                                      : std::shared_ptr<TodayReceiver>());
        const QString streamEndpoint = QStringLiteral("%1:%2")
                                           .arg(options.stream->address.toString())
                                           .arg(options.stream->port);
        if (!stream->start()) {
            std::fprintf(stderr, "dboxsim: cannot stream on %s: %s\n", qPrintable(streamEndpoint),
                         qPrintable(stream->errorString()));
            return 1;
        }
        printLine(QStringLiteral("streaming ") + streamEndpoint);
    }

    ConsoleInput console;
    QObject::connect(&console, &ConsoleInput::lineRead, &app,
                     [&options, &control, &stream, &today](const QString& line) {
                         // The stream and today pointers are null when that part was not set up,
                         // so commands get them as optional.
                         runConsoleCommand(line, options, control, stream.get(), today.get());
                     });
    return app.exec();
}
