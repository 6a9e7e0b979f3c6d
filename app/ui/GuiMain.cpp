#include "GuiMain.h"

#include "GuiNotifier.h"
#include "ProgramObjects.h"
#include "SettingsStore.h"
#include "frmTevoxMain.h"
#include "modDBox2.h"

#include <QApplication>

int runGui()
{
    UserNotifier::setInstance(std::make_unique<GuiNotifier>());
    QApplication::setQuitOnLastWindowClosed(false);
    // The help file viewer does not exist yet: "&Hilfe" and F1 stay disabled.
    goSettings = std::make_shared<clsZedParameterBag>();
    LoadSettings(*goSettings);

    int exitCode = 0;
    {
        frmTevoxMain mainWindow(goSettings);
        QObject::connect(&mainWindow, &frmTevoxMain::Unloaded, qApp, &QApplication::quit,
                         Qt::QueuedConnection);
        bWait(1, "s");
        mainWindow.InitMainWindow();
        mainWindow.closeSplash();
        exitCode = QApplication::exec();
    }
    // The engine ends with the program-wide objects and says goodbye to the receiver.
    goEngine.reset();
    goSettings.reset();
    return exitCode;
}
