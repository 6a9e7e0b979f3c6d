/*
 * Asks the system about the folder's type and permissions without creating or writing anything.
 * For a missing folder the question goes to its parent, where it would have to be made.
 */
#include "GrabFolderProblem.h"

#include "platform/SystemErrorText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// 0 when the folder is one this user may make files in, else why not.
int writableFolderError(const QString& folder)
{
    struct stat status
    {
    };
    const QByteArray path = QFile::encodeName(folder);
    if (::stat(path.constData(), &status) != 0)
        return errno;
    if (!S_ISDIR(status.st_mode))
        return ENOTDIR;
    // Making a file in a folder takes both write and search permission.
    return ::access(path.constData(), W_OK | X_OK) == 0 ? 0 : errno;
}

} // namespace

QString grabFolderProblem(const QString& folder)
{
    if (folder.trimmed().isEmpty())
        return {};
    // The trailing slash has to go: the parent of "/a/b/" would come out as "/a/b" itself, that of
    // "/a/b" is "/a".
    const QString wanted = QDir::cleanPath(folder.trimmed());
    const bool exists = QFileInfo::exists(wanted);
    const int error = writableFolderError(exists ? wanted : QFileInfo(wanted).path());
    if (error == 0)
        return {};
    // A path that exists but is no folder gives ENOTDIR and gets the second text, like a missing
    // folder.
    if (exists && error != ENOTDIR)
        return QStringLiteral("Der Aufnahmeordner %1 ist nicht beschreibbar: %2")
            .arg(wanted, systemErrorText(error));
    return QStringLiteral("Der Aufnahmeordner %1 kann nicht angelegt werden: %2")
        .arg(wanted, systemErrorText(error));
}
