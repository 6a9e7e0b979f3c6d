#pragma once

#include <QString>

#include <cstdio>

// One line on stdout, flushed at once: tests and scripts follow the simulator line by line.
inline void printLine(const QString& line)
{
    std::fputs(qPrintable(line + u'\n'), stdout);
    std::fflush(stdout);
}
