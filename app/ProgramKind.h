#pragma once

#include <QCoreApplication>

#include <memory>

// What differs between the tray program and the headless-only one (built with TEVOX_GUI off):
// one of GuiProgram.cpp and HeadlessProgram.cpp is built into Tevox.

// Whether this run goes without windows, when --headless was asked for or not.
bool runsHeadless(bool askedForHeadless);
std::unique_ptr<QCoreApplication> createApplication(bool headless, int& argc, char** argv);
// Besides the line on standard error: the GUI shows a box.
void showAlreadyRunning(bool headless);
int runProgram(bool headless);
