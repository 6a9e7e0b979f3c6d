/*
 * Builds the drive list from the volumes Qt reports and maps a path back to the mount point that
 * holds it. mountedDrives filters, drops repeated roots and sorts; driveOf does not depend on that
 * order, since it compares root lengths.
 */
#include "MountedDrives.h"
#include "app/core/status/FreeSpace.h"

#include <QDir>
#include <QLocale>
#include <QStorageInfo>

#include <algorithm>

namespace {

// File systems that hold no files of the user's, and the places where the system keeps such.
bool isPseudo(const QStorageInfo& volume)
{
    static const QList<QByteArray> pseudoTypes = {
        "proc",   "sysfs",   "devtmpfs",    "devpts",   "cgroup",    "cgroup2",    "securityfs",
        "pstore", "debugfs", "tracefs",     "mqueue",   "hugetlbfs", "configfs",   "fusectl",
        "bpf",    "autofs",  "binfmt_misc", "efivarfs", "nsfs",      "rpc_pipefs", "squashfs"};
    if (pseudoTypes.contains(volume.fileSystemType()))
        return true;
    const QString root = volume.rootPath();
    // The added slash keeps whole folder names apart: "/dev/shm" is left out, "/devices" is not.
    for (const QString system : {"/proc", "/sys", "/dev", "/run", "/snap"})
        if (root == system || root.startsWith(system + u'/'))
            return true;
    return false;
}

bool inside(const QString& path, const QString& root)
{
    // "/" needs its own test, because root + '/' would be "//", which a cleaned path does not
    // start with.
    return root == u"/" || path == root || path.startsWith(root + u'/');
}

} // namespace

QList<MountedDrive> mountedDrives()
{
    QList<MountedDrive> drives;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (!volume.isValid() || isPseudo(volume))
            continue;
        const QString root = volume.rootPath();
        const bool known =
            std::any_of(drives.begin(), drives.end(),
                        [&](const MountedDrive& drive) { return drive.root == root; });
        // The first volume at a root wins; one that is not ready stays listed, with 0 bytes free.
        if (!known)
            drives.append({root, volume.isReady() ? volume.bytesAvailable() : 0});
    }
    std::sort(drives.begin(), drives.end(), [](const MountedDrive& a, const MountedDrive& b) {
        return (a.root == u"/") != (b.root == u"/") ? a.root == u"/" : a.root < b.root;
    });
    return drives;
}

QString driveText(const MountedDrive& drive)
{
    return QStringLiteral("%1 – %2 frei").arg(drive.root, gigabytes(drive.bytesFree));
}

QString driveOf(const QString& path, const QList<MountedDrive>& drives)
{
    // Cleaning works on the text alone: "/media/usb/../disk" becomes "/media/disk", but symbolic
    // links are not followed.
    const QString cleaned = QDir::cleanPath(path);
    QString best = QStringLiteral("/");
    // For "/media/usb/film", "/media/usb" (10 characters) beats "/" (1); a path inside no listed
    // drive yields "/".
    for (const MountedDrive& drive : drives)
        if (inside(cleaned, drive.root) && drive.root.size() > best.size())
            best = drive.root;
    return best;
}
