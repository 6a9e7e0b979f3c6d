#pragma once

#include <QObject>
#include <QString>

// Opens a file or folder the way the desktop does on a double click (xdg-open), for the tray's
// grab folder and recent recordings. Nothing is reported.
class DesktopShellOpener
{
public:
    void open(const QString& file);

private:
    QObject m_openers; // parent of the running xdg-open processes
};
