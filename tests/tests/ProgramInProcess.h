#pragma once

#include "app/core/settings/PageTreeSeed.h"
#include "app/core/program/ProgramFolder.h"
#include "app/core/program/ProgramObjects.h"
#include "app/core/settings/SettingsStore.h"
#include "app/ui/GuiNotifier.h"
#include "app/ui/frmTevoxMain.h"
#include "app/ui/settings/frmTevoxSetup.h"
#include "trayicon/ctlZedTrayIcon.h"

#include <QAction>

// The program with its tray in this test's process, on the settings the registry holds, so that
// a test can reach into its windows. The registry file is the one TEVOX_REGISTRY names; the
// program's own files (the D2S folder) live in the folder given, never in the build's.
struct ProgramInProcess
{
    struct OwnFolder
    {
        explicit OwnFolder(const QString& folder) { setProgramFolder(folder); }
        ~OwnFolder() { setProgramFolder(QString()); }
    };

    struct GuiMessages
    {
        GuiMessages() { UserNotifier::setInstance(std::make_unique<GuiNotifier>()); }
        ~GuiMessages() { UserNotifier::setInstance(nullptr); }
    };

    explicit ProgramInProcess(const QString& programFolder) : folder(programFolder)
    {
        window.InitMainWindow();
        window.closeSplash();
    }

    static std::shared_ptr<clsZedParameterBag> storedSettings()
    {
        seedPageTree();
        auto settings = std::make_shared<clsZedParameterBag>();
        LoadSettings(*settings);
        return settings;
    }

    // Opened from the tray menu, as a user does.
    frmTevoxSetup* openSettings()
    {
        window.findChild<QAction*>("mnuTrayMenuSetup")->trigger();
        return window.findChild<frmTevoxSetup*>("frmTevoxSetup");
    }

    QString trayText() const { return window.findChild<ctlZedTrayIcon*>("ocxTrayIcon")->ToolTip(); }

    OwnFolder folder;
    std::shared_ptr<clsZedParameterBag> settings = storedSettings();
    GuiMessages messages;
    ProgramObjects objects{settings};
    frmTevoxMain window{objects};
};
