#include "ConsoleCommands.h"

#include "CommandSender.h"
#include "Console.h"
#include "ReceiverCommand.h"

#include <QCommandLineParser>
#include <QProcess>

void runConsoleCommand(const QString& line, SimOptions& options)
{
    QCommandLineParser parser;
    addCommandOptions(parser);
    const QStringList words = QProcess::splitCommand(line);
    if (!parser.parse(QStringList{QStringLiteral("dboxsim")} + words)) {
        printLine(QStringLiteral("error: ") + parser.errorText());
        return;
    }
    const QStringList positional = parser.positionalArguments();
    const QString name = positional.value(0);
    if (positional.size() != 1 || (name != u"record" && name != u"stop")) {
        printLine(QStringLiteral("error: expected \"record\" or \"stop\" and options, not \"%1\"")
                      .arg(line));
        return;
    }
    Programme programme = options.programme;
    CommandTarget recorder = options.recorder;
    if (const QString error = readCommandOptions(parser, programme, recorder); !error.isEmpty()) {
        printLine(QStringLiteral("error: ") + error);
        return;
    }
    options.programme = programme;
    options.recorder = recorder;

    const QByteArray command =
        name == u"record" ? recordCommand(programme) : stopCommand(programme);
    const QString target = QStringLiteral("%1:%2").arg(recorder.host).arg(recorder.port);
    const QString failure = sendCommand(options.address, recorder.host, recorder.port, command);
    printLine(failure.isEmpty() ? QStringLiteral("sent %1 to %2").arg(name, target)
                                : QStringLiteral("failed %1 to %2: %3").arg(name, target, failure));
}
