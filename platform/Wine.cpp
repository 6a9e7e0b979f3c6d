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
    if (folder.exists(name))
        return name;
    for (const QString& entry :
         folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System))
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    return name;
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
    static const QRegularExpression drivePath(QStringLiteral("^([A-Za-z]):(\\\\.*)?$"));
    const QRegularExpressionMatch match = drivePath.match(windowsPath);
    if (!match.hasMatch())
        return {};
    const QString drive = dosDevices() + u'/' + match.captured(1).toLower() + u':';
    if (!QFileInfo(drive).exists())
        return {};
    QString path = QFileInfo(drive).canonicalFilePath();
    for (const QString& name : match.captured(2).split(u'\\', Qt::SkipEmptyParts))
        path += u'/' + entryIgnoringCase(QDir(path), name);
    return path;
}

QString windowsPath(const QString& linuxPath)
{
    const QFileInfo file(linuxPath);
    // A file that does not exist yet is placed by its folder.
    const QString canonical =
        file.exists() ? file.canonicalFilePath()
                      : QFileInfo(file.absolutePath()).canonicalFilePath() + u'/' + file.fileName();
    QString bestDrive;
    QString bestTarget;
    const QDir devices(dosDevices());
    for (const QString& entry :
         devices.entryList({QStringLiteral("?:")}, QDir::AllEntries | QDir::System)) {
        const QString target = QFileInfo(devices.filePath(entry)).canonicalFilePath();
        if (target.isEmpty())
            continue;
        const bool covers =
            canonical == target || target == u'/' || canonical.startsWith(target + u'/');
        if (covers && target.size() > bestTarget.size()) {
            bestDrive = entry.toUpper();
            bestTarget = target;
        }
    }
    if (bestDrive.isEmpty())
        return {};
    QString rest = canonical.mid(bestTarget == u'/' ? 0 : bestTarget.size());
    return bestDrive + (rest.isEmpty() ? QStringLiteral("\\") : rest.replace(u'/', u'\\'));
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
    const QString wine = Wine::program();
    if (wine.isEmpty())
        return {{},
                {},
                QStringLiteral("Wine ist nicht installiert: %1 kann nicht gestartet werden.")
                    .arg(program)};
    return {wine, QStringList{program} + arguments, {}};
}

} // namespace Wine
