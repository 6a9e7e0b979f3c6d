#pragma once

#include <QObject>
#include <QString>

// Opens a file the way the desktop does on a double click. The encoder chain opens its batch
// file through it; tests put a recorder in its place.
class ShellOpener
{
public:
    virtual ~ShellOpener() = default;
    virtual void open(const QString& file) = 0;
};

// xdg-open; when that is missing or fails, a file that is executable is run directly, in its
// own folder. Nothing is reported either way.
class DesktopShellOpener : public ShellOpener
{
public:
    void open(const QString& file) override;

private:
    static void runDirectly(const QString& file);

    QObject m_openers; // parent of the running xdg-open processes
};
