/*
 * Carries out one console line by offering it to one reader after another until one recognises it:
 * first today's commands or the power switch, then the stream faults, last the record and stop
 * commands. A reader returns true once it has recognised the line, even if carrying it out failed,
 * because it has then printed the answer itself. The options are shared with the caller, so what a
 * record or stop line changes holds for later lines.
 */
#include "ConsoleCommands.h"

#include "CommandSender.h"
#include "Console.h"
#include "ControlServer.h"
#include "ReceiverCommand.h"
#include "TodayConsole.h"
#include "tools/dboxsim/stream/StreamServer.h"

#include <QCommandLineParser>
#include <QProcess>

namespace {

// A stream fault; false when the line names none.
bool runStreamFault(const QStringList& words, StreamServer& stream)
{
    const QString name = words.value(0);
    if (name == u"pmt-change" && words.size() == 1) {
        // Answered apart from the other faults, since the stream itself may refuse it.
        printLine(stream.changePmt() ? QStringLiteral("done pmt-change")
                                     : QStringLiteral("error: pmt-change needs --pmt-added-apid "
                                                      "and the synthesized stream"));
        return true;
    }
    bool ok = true;
    // Gathers the validity of all the arguments in ok, so that a fault acts only when every number
    // is good. "drop 256 -1" drops nothing and prints "error: drop wants whole numbers".
    const auto number = [&](int index) {
        bool valid = false;
        const int value = words.value(index).toInt(&valid);
        ok = ok && valid && value >= 0;
        return value;
    };
    if (name == u"stall" && words.size() == 2) {
        const int msecs = number(1);
        if (ok)
            stream.stall(msecs);
    } else if (name == u"reset" && words.size() == 1) {
        stream.reset();
    } else if (name == u"garbage" && words.size() == 2) {
        const int bytes = number(1);
        if (ok)
            stream.injectGarbage(bytes);
    } else if ((name == u"drop" || name == u"silence") && words.size() == 3) {
        const int pid = number(1);
        const int amount = number(2);
        if (ok && name == u"drop")
            stream.dropPackets(pid, amount);
        else if (ok)
            stream.silencePid(pid, amount);
    } else {
        // A known name with the wrong number of words also ends up here: "stall" alone counts as
        // not recognised and goes on to the next reader.
        return false;
    }
    printLine(ok ? QStringLiteral("done ") + words.join(' ')
                 : QStringLiteral("error: %1 wants whole numbers").arg(name));
    return true;
}

// Switches the HTTP control interface; false when the line is no switch.
bool runPowerSwitch(const QString& line, const SimOptions& options, ControlServer& control)
{
    if (line == u"off") {
        control.close();
    } else if (line == u"on") {
        if (!control.listen(options.address, options.httpPort)) {
            printLine(QStringLiteral("error: cannot listen again: ") + control.errorString());
            // Still true: the line was understood, and false would bring a second error from the
            // command parser.
            return true;
        }
    } else {
        return false;
    }
    printLine(QStringLiteral("done ") + line);
    return true;
}

} // namespace

void runConsoleCommand(const QString& line, SimOptions& options, ControlServer& control,
                       StreamServer* stream, TodaySimulation* today)
{
    if (today ? runTodayCommand(line, *today, options, control, stream)
              : runPowerSwitch(line.trimmed(), options, control))
        return;
    if (stream && runStreamFault(QProcess::splitCommand(line), *stream))
        return;
    if (today) {
        printLine(QStringLiteral("error: today's receiver sends no commands; expected a line of "
                                 "dboxsim --help, not \"%1\"")
                      .arg(line));
        return;
    }
    QCommandLineParser parser;
    addCommandOptions(parser);
    const QStringList words = QProcess::splitCommand(line);
    // The parser takes the first entry for the program's name and skips it, so one is put in
    // front.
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
    // Works on copies, so a line with one bad option changes nothing, not even through the good
    // options before it.
    Programme programme = options.programme;
    CommandTarget recorder = options.recorder;
    if (const QString error = readCommandOptions(parser, programme, recorder); !error.isEmpty()) {
        printLine(QStringLiteral("error: ") + error);
        return;
    }
    // Kept before sending: the new values stay in effect even when the recorder cannot be reached.
    options.programme = programme;
    options.recorder = recorder;

    // Both commands are built from the stored programme, so a plain "stop" after "record" with
    // options refers to that same programme.
    const QByteArray command =
        name == u"record" ? recordCommand(programme) : stopCommand(programme);
    const QString target = QStringLiteral("%1:%2").arg(recorder.host).arg(recorder.port);
    const QString failure = sendCommand(options.address, recorder.host, recorder.port, command);
    printLine(failure.isEmpty() ? QStringLiteral("sent %1 to %2").arg(name, target)
                                : QStringLiteral("failed %1 to %2: %3").arg(name, target, failure));
}
