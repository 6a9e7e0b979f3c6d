#include "GuiMain.h"

#include "DisplayLoss.h"
#include "GuiNotifier.h"
#include "ProgramHelp.h"
#include "QtTranslations.h"
#include "app/core/program/ProgramObjects.h"
#include "app/core/program/modDBox2.h"
#include "app/core/settings/PageTreeSeed.h"
#include "app/core/settings/SettingsStore.h"
#include "frmTevoxMain.h"
#include "platform/TerminationSignals.h"

#include <QApplication>
#include <QPointer>

int runGui()
{
    UserNotifier::setInstance(std::make_unique<GuiNotifier>());
    QApplication::setQuitOnLastWindowClosed(false);
    // Without the translations (qt6-translations-l10n) Qt's own texts stay English.
    loadQtTranslations();
    openProgramHelp();
    auto settings = std::make_shared<clsZedParameterBag>();
    LoadSettings(*settings);
    seedExistingPageTree();

    int exitCode = 0;
    {
        ProgramObjects objects(settings);
        frmTevoxMain mainWindow(objects);
        QObject::connect(&mainWindow, &frmTevoxMain::Unloaded, qApp, &QApplication::quit,
                         Qt::QueuedConnection);
        // Logout, shutdown and Ctrl-C take the way of "&Beenden", without its question.
        onTerminationRequest([window = QPointer<frmTevoxMain>(&mainWindow)] {
            if (window)
                window->quitProgram();
        });
        onDisplayLoss([&mainWindow] { mainWindow.unloadWithoutDisplay(); });
        bWait(1, "s");
        // A signal during the splash has already unloaded the window.
        if (!mainWindow.closing())
            mainWindow.InitMainWindow();
        mainWindow.closeSplash();
        if (!mainWindow.closing())
            exitCode = QApplication::exec();
        onDisplayLoss(nullptr);
    }
    // Open message boxes end before the application object does.
    UserNotifier::setInstance(nullptr);
    // So does the help window, but not on a lost display, where no window may be destroyed.
    goHelp.reset();
    return exitCode;
}
