#pragma once

#include <QList>
#include <QString>

// The drive list's entries on Linux: the mounted file systems that hold files ("/" first, then
// by path; pseudo file systems left out), each with its free space.
struct MountedDrive
{
    QString root; // "/" or a mount point
    qint64 bytesFree = 0;
};

QList<MountedDrive> mountedDrives();
// "/media/usb – 412 GB frei"
QString driveText(const MountedDrive& drive);
// The root of the drive that holds `path`: the longest mount point it lies in.
QString driveOf(const QString& path, const QList<MountedDrive>& drives);
