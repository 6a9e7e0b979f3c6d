#pragma once

#include <QObject>
#include <QString>

// Opens a file, folder or address the way the desktop does on a double click (xdg-open), for the
// tray's grab folder, recent recordings and web page. What cannot be opened is told in a message
// that says why.
class DesktopShellOpener
{
public:
    void open(const QString& target);
    // True while an xdg-open it started still runs.
    bool opening() const { return !m_openers.children().isEmpty(); }

private:
    QObject m_openers; // parent of the running xdg-open processes
};
