/*
 * Switches the start at login on and off by writing or deleting a desktop entry in the user's
 * autostart folder. The file itself is the state: isEnabled looks for it on each call, and nothing
 * is remembered here.
 */
#include "Autostart.h"

#include "platform/SystemErrorText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>

namespace Autostart {

namespace {

QString entryPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/autostart/tevox.desktop");
}

// Exec takes its arguments quoted as the desktop entry specification says.
QString quotedProgram()
{
    QString program = QCoreApplication::applicationFilePath();
    // The backslash has to come first. For a$b the result is a\$b; if it came after the dollar
    // sign, the backslash just added would be doubled.
    for (const char* special : {"\\", "\"", "`", "$"})
        program.replace(QLatin1String(special), QStringLiteral("\\") + QLatin1String(special));
    return u'"' + program + u'"';
}

} // namespace

bool isEnabled()
{
    // Tests existence alone; the content of the entry is not read.
    return QFile::exists(entryPath());
}

// Returns an empty string on success, otherwise a message for the user. Enabling again rewrites
// the entry, which brings the path up to date after the program has moved.
QString setEnabled(bool enabled)
{
    const QString path = entryPath();
    if (!enabled) {
        // Disabling without an entry counts as success.
        if (QFile::exists(path) && !QFile::remove(path))
            return QStringLiteral("Der Autostart-Eintrag %1 kann nicht gelöscht werden.").arg(path);
        return {};
    }
    const QString entry = QStringLiteral("[Desktop Entry]\n"
                                         "Type=Application\n"
                                         "Name=Tevox\n"
                                         "Comment=TV-Aufnahme vom Sat-Receiver\n"
                                         "Exec=%1\n"
                                         "Icon=tevox\n"
                                         "Terminal=false\n"
                                         "X-GNOME-Autostart-enabled=true\n")
                              .arg(quotedProgram());
    if (!QDir().mkpath(QFileInfo(path).path()))
        return QStringLiteral("Der Ordner %1 kann nicht angelegt werden.")
            .arg(QFileInfo(path).path());
    QFile file(path);
    // QFile buffers its writes, so a full disk may show up only at the flush.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(entry.toUtf8()) != entry.toUtf8().size() || !file.flush())
        return QStringLiteral("Der Autostart-Eintrag %1 kann nicht geschrieben werden: %2")
            .arg(path, systemErrorText(errno));
    return {};
}

} // namespace Autostart
