/*
 * Reads the command line first and answers help, version, settings commands and refused calls at
 * once, before the application object is created. A normal run goes on to set up message output
 * and signal handling, create the application, take the instance lock and hand over to
 * runProgram(). If the lock is already held, an error line and a notice are shown and the program
 * ends with 1.
 */
#include "ProgramKind.h"
#include "app/core/program/CommandLine.h"
#include "app/core/program/InstanceLock.h"
#include "app/core/settings/SettingsCommands.h"
#include "app/core/status/QtMessageLines.h"
#include "app/web/WebPasswordCommand.h"
#include "platform/HiddenInput.h"
#include "platform/Registry.h"
#include "platform/TerminationSignals.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

// Writes in the locale's 8-bit encoding, the one main() reads its arguments in, and flushes so
// that texts on stdout and stderr appear in the order they were printed.
void print(std::FILE* stream, const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

} // namespace

int main(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const CommandLine commandLine = CommandLine::parse(arguments);
    switch (commandLine.action) {
    case CommandLine::Action::ShowHelp:
        print(stdout, CommandLine::helpText());
        return 0;
    case CommandLine::Action::ShowVersion:
        print(stdout, CommandLine::versionText(TEVOX_VERSION));
        return 0;
    // The three commands share one way out: each yields output, error text and an exit code.
    case CommandLine::Action::ListSettings:
    case CommandLine::Action::SetSettings:
    case CommandLine::Action::SetWebPassword: {
        const SettingsCommands::Result result =
            commandLine.action == CommandLine::Action::ListSettings
                ? SettingsCommands::list(Registry::instance())
            : commandLine.action == CommandLine::Action::SetSettings
                ? SettingsCommands::set(commandLine.assignments, Registry::instance())
                : WebPasswordCommand::run(Registry::instance(), HiddenInput::readLine);
        print(stdout, result.output);
        print(stderr, result.error);
        return result.exitCode;
    }
    case CommandLine::Action::Refuse:
        print(stderr, commandLine.error);
        return CommandLine::UsageErrorExitCode;
    case CommandLine::Action::Run:
        break;
    }

    // One form serves both Qt's messages and the lock error below.
    const ConsoleLine::Form form = ConsoleLine::formOfEnvironment();
    printQtMessagesAsLines(stderr, form);
    ignoreFileSizeLimitSignal();
    ignoreBrokenPipeSignal();
    const bool headless = runsHeadless(commandLine.headless);
    QCoreApplication::setApplicationName("Tevox");
    QCoreApplication::setApplicationVersion(TEVOX_VERSION);
    // Declared before the application object and so destroyed after it: the lock object outlives
    // the whole run.
    InstanceLock lock(Registry::instance().filePath());
    const std::unique_ptr<QCoreApplication> application = createApplication(headless, argc, argv);
    if (!lock.acquire()) {
        ConsoleLine::print(stderr, form,
                           {MessageLevel::Error, InstanceLock::alreadyRunningText(), {}});
        showAlreadyRunning(headless);
        return 1;
    }
    return runProgram(headless);
}
