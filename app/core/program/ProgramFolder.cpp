/*
 * Works out the program's folders from one base: the executable's directory or the folder set in
 * its place. Each call looks again for share/tevox beside it, and that alone decides whether
 * writable and shipped data part ways.
 */
#include "ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

QString& overriddenFolder()
{
    static QString folder;
    return folder;
}

// share/tevox of an installation that holds the program, or empty.
QString installedShareFolder()
{
    // cleanPath resolves ".." in the text alone: /usr/bin leads to /usr/share/tevox.
    const QString share = QDir::cleanPath(programFolder() + QStringLiteral("/../share/tevox"));
    return QFileInfo(share).isDir() ? share : QString();
}

} // namespace

QString programFolder()
{
    const QString& folder = overriddenFolder();
    return folder.isEmpty() ? QCoreApplication::applicationDirPath() : folder;
}

void setProgramFolder(const QString& folder)
{
    overriddenFolder() = folder;
}

QString writableDataFolder()
{
    if (installedShareFolder().isEmpty())
        return programFolder();
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Tevox");
}

QString shippedDataFolder()
{
    const QString share = installedShareFolder();
    return share.isEmpty() ? programFolder() : share;
}
