#pragma once

#include "TevoxPlatformExport.h"

#include <QString>

#include <optional>

// The room left on the file system that holds a folder.
namespace FolderSpace {

// Bytes an ordinary user may still write there, read from the folder itself (statvfs), not from
// the mount table, which a chroot or container does not show right. None when the folder
// cannot be read.
TEVOXPLATFORM_EXPORT std::optional<qint64> bytesAvailable(const QString& folder);

} // namespace FolderSpace
