/*
 * Collects the bytes stdin delivers and emits each complete line, trimmed; an unfinished rest
 * waits in m_pending for the next read.
 */
#include "ConsoleInput.h"

#include <unistd.h>

ConsoleInput::ConsoleInput() : m_notifier(STDIN_FILENO, QSocketNotifier::Read)
{
    connect(&m_notifier, &QSocketNotifier::activated, this, &ConsoleInput::readAvailable);
}

void ConsoleInput::readAvailable()
{
    char buffer[4096];
    const ssize_t count = ::read(STDIN_FILENO, buffer, sizeof buffer);
    // At the end of input stdin stays readable, and the notifier would fire without pause.
    if (count <= 0) {
        m_notifier.setEnabled(false);
        return;
    }
    m_pending.append(buffer, count);
    qsizetype end;
    while ((end = m_pending.indexOf('\n')) >= 0) {
        // Decoded only when complete, so a UTF-8 character split between two reads survives.
        const QString line = QString::fromUtf8(m_pending.left(end)).trimmed();
        m_pending.remove(0, end + 1);
        if (!line.isEmpty())
            emit lineRead(line);
    }
}
