#include "ProgramKind.h"

#include "app/core/program/HeadlessMain.h"

// Built without widgets: every run is headless.
bool runsHeadless(bool)
{
    return true;
}

std::unique_ptr<QCoreApplication> createApplication(bool, int& argc, char** argv)
{
    return std::make_unique<QCoreApplication>(argc, argv);
}

void showAlreadyRunning(bool) {}

int runProgram(bool)
{
    return runHeadless();
}
