#include "GuiMain.h"
#include "HeadlessMain.h"

#include <QApplication>
#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

bool askedForHeadless(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--headless") == 0)
            return true;
    }
    return false;
}

bool hasDisplay()
{
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform && *platform)
        return true;
    return (std::getenv("DISPLAY") && *std::getenv("DISPLAY")) ||
           (std::getenv("WAYLAND_DISPLAY") && *std::getenv("WAYLAND_DISPLAY"));
}

} // namespace

int main(int argc, char** argv)
{
    bool headless = askedForHeadless(argc, argv);
    if (!headless && !hasDisplay()) {
        std::puts("Kein Bildschirm gefunden: Tevox läuft ohne Fenster (--headless).");
        std::fflush(stdout);
        headless = true;
    }
    QCoreApplication::setApplicationName("Tevox");
    QCoreApplication::setApplicationVersion(TEVOX_VERSION);
    if (headless) {
        QCoreApplication application(argc, argv);
        return runHeadless();
    }
    QApplication application(argc, argv);
    return runGui();
}
