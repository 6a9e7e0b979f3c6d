// dboxsim: plays a Neutrino receiver on loopback for tests and demonstrations.
#include "Console.h"
#include "ConsoleCommands.h"
#include "ConsoleInput.h"
#include "ControlServer.h"
#include "SimOptions.h"

#include <QCoreApplication>

#include <cstdio>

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

    ControlServer control(options.firmware, options.programme, options.httpDelayMs);
    if (options.refuseHttp) {
        printLine(QStringLiteral("refusing ") + httpEndpoint);
    } else if (control.listen(options.address, options.httpPort)) {
        printLine(QStringLiteral("listening ") + httpEndpoint);
    } else {
        std::fprintf(stderr, "dboxsim: cannot listen on %s: %s\n", qPrintable(httpEndpoint),
                     qPrintable(control.errorString()));
        return 1;
    }

    // The TS stream server starts here, from its options in `options`.

    ConsoleInput console;
    QObject::connect(&console, &ConsoleInput::lineRead, &app,
                     [&options](const QString& line) { runConsoleCommand(line, options); });
    return app.exec();
}
