/*
 * Reads one line from the terminal with echo switched off, then restores the settings it found.
 */
#include "HiddenInput.h"

#include <cstdio>
#include <string>

#include <termios.h>
#include <unistd.h>

namespace HiddenInput {

std::optional<QString> readLine(const QString& prompt)
{
    if (!isatty(STDIN_FILENO))
        return std::nullopt;
    std::fputs(prompt.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
    termios shown{};
    tcgetattr(STDIN_FILENO, &shown);
    termios hidden = shown;
    hidden.c_lflag &= ~tcflag_t(ECHO);
    // TCSAFLUSH also discards input typed before the prompt but not yet read.
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &hidden);
    std::string line;
    bool ended = false;
    for (;;) {
        const int c = std::fgetc(stdin);
        if (c == EOF) {
            ended = true;
            break;
        }
        if (c == '\n')
            break;
        line.push_back(char(c));
    }
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &shown);
    // The user's own Enter was not echoed, so the cursor still stands behind the prompt.
    std::fputc('\n', stderr);
    // Enter alone gives an empty string, not nullopt.
    if (ended && line.empty())
        return std::nullopt;
    return QString::fromLocal8Bit(line.data(), qsizetype(line.size()));
}

} // namespace HiddenInput
