/*
 * Answers with the application's own directory unless setProgramFolder has stored a non-empty one
 * in the shared static string.
 */
#include "ProgramFolder.h"

#include <QCoreApplication>

namespace {

QString& overriddenFolder()
{
    static QString folder;
    return folder;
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
