#include "ProgramKind.h"

#include "ZedBasicObjects/QtToolTipWindowApi.h"
#include "app/core/program/HeadlessMain.h"
#include "app/core/program/InstanceLock.h"
#include "app/core/status/ConsoleLine.h"
#include "app/ui/GuiMain.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>
#include <cstdlib>

namespace {

bool hasDisplay()
{
    const auto isSet = [](const char* name) {
        const char* value = std::getenv(name);
        return value && *value;
    };
    return isSet("QT_QPA_PLATFORM") || isSet("DISPLAY") || isSet("WAYLAND_DISPLAY");
}

} // namespace

bool runsHeadless(bool askedForHeadless)
{
    if (askedForHeadless)
        return true;
    if (hasDisplay())
        return false;
    ConsoleLine::print(stdout, ConsoleLine::formOfEnvironment(),
                       {MessageLevel::Information,
                        "Kein Bildschirm gefunden: Tevox läuft ohne Fenster (--headless).",
                        {}});
    return true;
}

std::unique_ptr<QCoreApplication> createApplication(bool headless, int& argc, char** argv)
{
    if (headless)
        return std::make_unique<QCoreApplication>(argc, argv);
    QtToolTipWindowApi::becomeDefault();
    return std::make_unique<QApplication>(argc, argv);
}

void showAlreadyRunning(bool headless)
{
    // Before the event loop runs: nothing else can be handled inside this box.
    if (!headless)
        QMessageBox::information(nullptr, "Tevox", InstanceLock::alreadyRunningText());
}

int runProgram(bool headless)
{
    return headless ? runHeadless() : runGui();
}
