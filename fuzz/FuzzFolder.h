#pragma once

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

// The folder a target writes its files to, for the whole run: in memory where the system has a
// place for that (/dev/shm), since the writers sync what they write and a disk makes that slow.
inline const QDir& fuzzFolder()
{
    static const QTemporaryDir folder(QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                                          ? QStringLiteral("/dev/shm/tevox-fuzz-XXXXXX")
                                          : QDir::tempPath() +
                                                QStringLiteral("/tevox-fuzz-XXXXXX"));
    static const QDir dir(folder.path());
    return dir;
}
