#include "ProgramHelp.h"

#include "app/core/program/ProgramFolder.h"

#include <QDir>

std::unique_ptr<HelpViewer> goHelp;

void openProgramHelp()
{
    goHelp = std::make_unique<HelpViewer>();
    // A missing help is the viewer's to show; the program runs on without it.
    goHelp->openHelpFile(QDir(shippedDataFolder()).filePath("HTMLHelp"));
}
