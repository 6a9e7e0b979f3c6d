#include "CommandLine.h"
#include "GuiMain.h"
#include "HeadlessMain.h"
#include "InstanceLock.h"
#include "Registry.h"
#include "TerminationSignals.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

bool hasDisplay()
{
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform && *platform)
        return true;
    return (std::getenv("DISPLAY") && *std::getenv("DISPLAY")) ||
           (std::getenv("WAYLAND_DISPLAY") && *std::getenv("WAYLAND_DISPLAY"));
}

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
    case CommandLine::Action::Refuse:
        print(stderr, commandLine.error);
        return CommandLine::UsageErrorExitCode;
    case CommandLine::Action::Run:
        break;
    }

    ignoreFileSizeLimitSignal();
    bool headless = commandLine.headless;
    if (!headless && !hasDisplay()) {
        std::puts("Kein Bildschirm gefunden: Tevox läuft ohne Fenster (--headless).");
        std::fflush(stdout);
        headless = true;
    }
    QCoreApplication::setApplicationName("Tevox");
    QCoreApplication::setApplicationVersion(TEVOX_VERSION);
    InstanceLock lock(Registry::instance().filePath());
    const std::unique_ptr<QCoreApplication> application =
        headless ? std::make_unique<QCoreApplication>(argc, argv)
                 : std::make_unique<QApplication>(argc, argv);
    if (!lock.acquire()) {
        print(stderr, InstanceLock::alreadyRunningText() + "\n");
        // Before the event loop runs: nothing else can be handled inside this box.
        if (!headless)
            QMessageBox::information(nullptr, "Tevox", InstanceLock::alreadyRunningText());
        return 1;
    }
    return headless ? runHeadless() : runGui();
}
