/*
 * Translates paths between Windows and Linux form by following the drive links in the prefix's
 * dosdevices folder, and decides how a program is launched. Links and prefix are looked up again
 * on each call, so a change takes effect at once. One direction walks down from a drive's target
 * name by name; the other picks the drive with the longest matching target.
 */
#include "Wine.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

namespace Wine {

namespace {

QString dosDevices()
{
    return prefix() + QStringLiteral("/dosdevices");
}

// The entry of `folder` named `name`, matched as Windows matches names; `name` itself when none.
QString entryIgnoringCase(const QDir& folder, const QString& name)
{
    // An exact match wins, so "Temp" and "temp" side by side both stay reachable; otherwise the
    // first entry listed that differs only in case is taken.
    if (folder.exists(name))
        return name;
    for (const QString& entry :
         folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System))
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    return name;
}

// `name` inside `folder`, with one separator between them whatever `folder` ends in.
QString joined(const QString& folder, const QString& name)
{
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

} // namespace

QString program()
{
    return QStandardPaths::findExecutable(QStringLiteral("wine"));
}

QString prefix()
{
    const QString configured = qEnvironmentVariable("WINEPREFIX");
    return configured.isEmpty() ? QDir::homePath() + QStringLiteral("/.wine") : configured;
}

QString linuxPath(const QString& windowsPath)
{
    // After the colon comes a backslash or nothing: "C:" matches, "C:file" does not.
    static const QRegularExpression drivePath(QStringLiteral("^([A-Za-z]):(\\\\.*)?$"));
    const QRegularExpressionMatch match = drivePath.match(windowsPath);
    if (!match.hasMatch())
        return {};
    const QString drive = dosDevices() + u'/' + match.captured(1).toLower() + u':';
    if (!QFileInfo(drive).exists())
        return {};
    QString path = QFileInfo(drive).canonicalFilePath();
    for (const QString& name : match.captured(2).split(u'\\', Qt::SkipEmptyParts))
        path = joined(path, entryIgnoringCase(QDir(path), name));
    return path;
}

QString windowsPath(const QString& linuxPath)
{
    if (linuxPath.isEmpty())
        return {};
    // Folders that do not exist yet keep their names behind the longest part that does.
    QString existing = QDir::cleanPath(QFileInfo(linuxPath).absoluteFilePath());
    // If only /home/me exists, /home/me/a/b ends with `existing` at /home/me and `missing` as a,
    // b; prepending keeps their order.
    QStringList missing;
    while (!QFileInfo::exists(existing) && existing != u'/') {
        missing.prepend(QFileInfo(existing).fileName());
        existing = QFileInfo(existing).absolutePath();
    }
    QString canonical = QFileInfo(existing).canonicalFilePath();
    for (const QString& name : missing)
        canonical = joined(canonical, name);

    QString bestDrive;
    QString bestTarget;
    const QDir devices(dosDevices());
    for (const QString& entry :
         devices.entryList({QStringLiteral("?:")}, QDir::AllEntries | QDir::System)) {
        const QString target = QFileInfo(devices.filePath(entry)).canonicalFilePath();
        if (target.isEmpty())
            continue;
        // The added slash keeps a drive on /mnt/a from claiming /mnt/ab.
        const bool covers =
            canonical == target || target == u'/' || canonical.startsWith(target + u'/');
        // With c: on /data/c and z: on /, the path /data/c/x goes to C:. Of drives with equal
        // targets the first one listed stays.
        if (covers && target.size() > bestTarget.size()) {
            bestDrive = entry.toUpper();
            bestTarget = target;
        }
    }
    if (bestDrive.isEmpty())
        return {};
    // A target of "/" is not cut off, as its slash becomes the backslash after the colon: /home/x
    // gives Z:\home\x.
    QString windows = bestDrive + canonical.mid(bestTarget == u'/' ? 0 : bestTarget.size());
    windows.replace(u'/', u'\\');
    // A drive root, and a folder written as one, end in a backslash.
    if (!windows.endsWith(u'\\') && (windows.size() == 2 || linuxPath.endsWith(u'/')))
        windows += u'\\';
    return windows;
}

bool isWindowsPath(const QString& path)
{
    static const QRegularExpression windowsForm(QStringLiteral("^[A-Za-z]:\\\\"));
    return windowsForm.match(path).hasMatch();
}

bool isWindowsProgram(const QString& path)
{
    return path.endsWith(QStringLiteral(".exe"), Qt::CaseInsensitive);
}

Start startOf(const QString& program, const QStringList& arguments)
{
    if (!isWindowsProgram(program))
        return {program, arguments, {}};
    // Qualified because the parameter `program` hides the function of that name.
    const QString wine = Wine::program();
    if (wine.isEmpty())
        return {{},
                {},
                QStringLiteral("Wine ist nicht installiert: %1 kann nicht gestartet werden.")
                    .arg(program)};
    return {wine, QStringList{program} + arguments, {}};
}

} // namespace Wine
