#include "ProgramKind.h"

#include "ZedBasicObjects/QtToolTipWindowApi.h"
#include "app/core/program/HeadlessMain.h"
#include "app/core/program/InstanceLock.h"
#include "app/core/status/ConsoleLine.h"
#include "app/ui/GuiMain.h"

#include <QApplication>
#include <QMessageBox>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>

namespace {

bool isSet(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value;
}

bool hasDisplay()
{
    return isSet("QT_QPA_PLATFORM") || isSet("DISPLAY") || isSet("WAYLAND_DISPLAY");
}

// Qt aborts when the X display it is given cannot be opened (an ssh session's DISPLAY without
// its forwarding). A chosen platform or Wayland is left to Qt.
bool displayOpens()
{
    if (isSet("QT_QPA_PLATFORM") || isSet("WAYLAND_DISPLAY"))
        return true;
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool opened = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return opened;
}

void sayHeadless(const QString& text)
{
    ConsoleLine::print(stdout, ConsoleLine::formOfEnvironment(),
                       {MessageLevel::Information, text, {}});
}

} // namespace

bool runsHeadless(bool askedForHeadless)
{
    if (askedForHeadless)
        return true;
    if (!hasDisplay()) {
        sayHeadless("Kein Bildschirm gefunden: Tevox läuft ohne Fenster (--headless).");
        return true;
    }
    if (!displayOpens()) {
        sayHeadless(QStringLiteral("Bildschirm %1 nicht erreichbar: Tevox läuft ohne Fenster "
                                   "(--headless).")
                        .arg(QString::fromLocal8Bit(std::getenv("DISPLAY"))));
        return true;
    }
    return false;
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
