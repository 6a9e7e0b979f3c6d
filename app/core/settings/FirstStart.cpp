/*
 * Builds the German first-start texts and the folder they suggest. The command line hint takes its
 * port from UsualPort and its folder from usualGrabFolder; no state is kept and no setting is
 * written.
 */
#include "FirstStart.h"

#include <QDir>
#include <QStandardPaths>

namespace FirstStart {

QString stateText()
{
    return QStringLiteral("noch nicht eingerichtet");
}

QString windowHint()
{
    return QStringLiteral("Tevox ist noch nicht eingerichtet: bitte unter „Einstellungen...“ die "
                          "IP-Adresse Ihrer dBox, den Port (Listen-Grab) und den Grab Pfad "
                          "angeben.");
}

QString commandLineHint(const QString& program)
{
    // Each arg fills every place of the lowest marker left, so the program name goes into both %1
    // and the order of the calls must stay.
    return QStringLiteral("Tevox ist noch nicht eingerichtet. Mit der Adresse Ihrer dBox "
                          "einrichten: %1 --set DBoxIPAdress=192.168.0.10 --set DBoxPort=%2 "
                          "--set TevoxGrabPath=%3 --set HarvexEngineStreamType=1 "
                          "--set TevoxWriteLog=1 --set TevoxGrabEPG=1 (alle Einstellungen zeigt "
                          "„%1 --list-settings“)")
        .arg(program)
        .arg(UsualPort)
        .arg(usualGrabFolder());
}

QString usualGrabFolder()
{
    QString videos = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    // Without a videos folder the home folder steps in; an empty path would make the result
    // relative to the working directory.
    if (videos.isEmpty())
        videos = QDir::homePath();
    return QDir(videos).filePath(QStringLiteral("Tevox")) + u'/';
}

} // namespace FirstStart
