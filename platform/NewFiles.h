#pragma once

#include "TevoxPlatformExport.h"

#include <QByteArray>
#include <QString>

// Files and folders that are made anew, with the system's reason when that fails.
namespace NewFiles {

// Creates the folder `path`, one level: its parent must exist. 0, or the system error number.
TEVOXPLATFORM_EXPORT int createFolder(const QString& path);

// Creates `path` as a new regular file holding `bytes`. A name taken by anything, a symbolic link
// included (dangling or not), is refused, so nothing is written through a link into another
// place. A file that cannot be written whole goes again. 0, or the system error number (EEXIST
// for a taken name).
TEVOXPLATFORM_EXPORT int writeFile(const QString& path, const QByteArray& bytes);

// Appends `bytes` to `path`, creating it when missing. A failed append is undone: the file is
// cut back to its length before (one made for it goes again), so no half line stays. 0, or the
// system error number.
TEVOXPLATFORM_EXPORT int appendToFile(const QString& path, const QByteArray& bytes);

// The steps of writeFile for a file that is written piece by piece. A descriptor, or -1 with
// the system error number in `error`.
TEVOXPLATFORM_EXPORT int openNewFile(const QString& path, int& error);
// Writes all `size` bytes; 0, or the system error number (ENOSPC for a file that cannot grow).
// `done` tells how many got through.
TEVOXPLATFORM_EXPORT int writeAll(int descriptor, const char* data, qsizetype size,
                                  qsizetype& done);
// Writes all `size` bytes at `offset`, over what is there; 0, or the system error number.
TEVOXPLATFORM_EXPORT int writeAllAt(int descriptor, qint64 offset, const char* data,
                                    qsizetype size);
// Cuts the file to `size`; false when the system refuses.
TEVOXPLATFORM_EXPORT bool truncateFile(int descriptor, qint64 size);
// 0, or the system error number.
TEVOXPLATFORM_EXPORT int closeFile(int descriptor);
TEVOXPLATFORM_EXPORT void removeFile(const QString& path);

} // namespace NewFiles
