/*
 * Asks statvfs for a folder's free room; an empty path or a failed call gives no value.
 */
#include "FolderSpace.h"

#include <QFile>

#include <sys/statvfs.h>

namespace FolderSpace {

std::optional<qint64> bytesAvailable(const QString& folder)
{
    struct statvfs fileSystem = {};
    if (folder.isEmpty() || ::statvfs(QFile::encodeName(folder).constData(), &fileSystem) != 0)
        return std::nullopt;
    // Widened before multiplying, to compute in 64 bits.
    return qint64(fileSystem.f_bavail) * qint64(fileSystem.f_frsize);
}

} // namespace FolderSpace
