#include "GuiMain.h"

#include "DisplayLoss.h"
#include "GuiNotifier.h"
#include "app/core/PageTreeSeed.h"
#include "app/core/ProgramObjects.h"
#include "app/core/SettingsStore.h"
#include "app/core/modDBox2.h"
#include "frmTevoxMain.h"
#include "platform/TerminationSignals.h"

#include <QApplication>
#include <QPointer>

namespace {

// The engine ends with the program-wide objects and says goodbye to the receiver.
void releaseProgramObjects()
{
    goEngine.reset();
    goSettings.reset();
}

} // namespace

int runGui()
{
    UserNotifier::setInstance(std::make_unique<GuiNotifier>());
    QApplication::setQuitOnLastWindowClosed(false);
    // The help file viewer does not exist yet: "&Hilfe" and F1 stay disabled.
    goSettings = std::make_shared<clsZedParameterBag>();
    LoadSettings(*goSettings);
    seedPageTree();

    int exitCode = 0;
    {
        frmTevoxMain mainWindow(goSettings);
        QObject::connect(&mainWindow, &frmTevoxMain::Unloaded, qApp, &QApplication::quit,
                         Qt::QueuedConnection);
        // Logout, shutdown and Ctrl-C take the way of "&Beenden", without its question.
        onTerminationRequest([window = QPointer<frmTevoxMain>(&mainWindow)] {
            if (window)
                window->quitProgram();
        });
        onDisplayLoss([&mainWindow] {
            mainWindow.unloadWithoutDisplay();
            releaseProgramObjects();
        });
        bWait(1, "s");
        // A signal during the splash has already unloaded the window.
        if (!mainWindow.closing())
            mainWindow.InitMainWindow();
        mainWindow.closeSplash();
        if (!mainWindow.closing())
            exitCode = QApplication::exec();
        onDisplayLoss(nullptr);
    }
    releaseProgramObjects();
    // Open message boxes end before the application object does.
    UserNotifier::setInstance(nullptr);
    return exitCode;
}
