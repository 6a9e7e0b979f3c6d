#pragma once

#include <QByteArray>
#include <QString>

// Files and folders that are made anew, with the system's reason when that fails.
namespace NewFiles {

// Creates the folder `path`, one level: its parent must exist. 0, or the system error number.
int createFolder(const QString& path);

// Creates `path` as a new regular file holding `bytes`. A name taken by anything, a symbolic link
// included (dangling or not), is refused, so nothing is written through a link into another
// place. 0, or the system error number (EEXIST for a taken name).
int writeFile(const QString& path, const QByteArray& bytes);

} // namespace NewFiles
