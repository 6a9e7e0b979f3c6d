/*
 * Judges one typed text through a chain of cases. Settings with a form of their own come first and
 * return their own verdict; the rest are tested as whole numbers against the range in their
 * definition. The text is trimmed once at the start, so spaces around it do not matter.
 */
#include "SettingValue.h"

#include "GrabFolderProblem.h"
#include "app/core/listener/ListenAddress.h"
#include "app/core/receiver/ReceiverAddress.h"

#include <QHostAddress>

QString settingValueProblem(Setting setting, const QString& typed)
{
    const SettingDefinition& row = definition(setting);
    const QString label = settingLabel(setting);
    const QString value = typed.trimmed();
    if (setting == Setting::DBoxIPAdress)
        return isReceiverAddress(value)
                   ? QString()
                   : QStringLiteral("%1: „%2“ ist keine Adresse der Form Host oder Host:Port.")
                         .arg(label, value);
    if (setting == Setting::TevoxGrabPath) {
        const QString problem = grabFolderProblem(value);
        // The label goes in front only when there is a problem: an empty result means accepted, so
        // it must stay empty.
        return problem.isEmpty() ? problem : label + ": " + problem;
    }
    if (setting == Setting::TevoxListenAddress)
        return listenAddress(value) ? QString()
                                    : QStringLiteral("%1: „%2“ ist keine IP-Adresse (leer: jede).")
                                          .arg(label, value);
    if (setting == Setting::TevoxWebAddress)
        return QHostAddress().setAddress(value)
                   ? QString()
                   : QStringLiteral("%1: „%2“ ist keine IP-Adresse.").arg(label, value);
    // Only an empty text passes. The message takes the label alone, so a typed password is not
    // repeated in it.
    if (setting == Setting::TevoxWebPassword)
        return value.isEmpty() ? QString()
                               : QStringLiteral("%1: wird mit „Tevox --set-web-password“ gesetzt, "
                                                "nie als Text (leer: kein Kennwort).")
                                     .arg(label);
    // A minimum above the maximum marks a setting without a number range, and any text is accepted
    // for it.
    if (row.minimum > row.maximum)
        return {};
    bool whole = false;
    // An empty text, "12a", "1.5" or a number too large for qlonglong leaves whole false and ends
    // in the same message as a number out of range.
    const qlonglong number = value.toLongLong(&whole);
    if (whole && inRange(setting, number))
        return {};
    return QStringLiteral("%1: „%2“ ist keine ganze Zahl von %3 bis %4.")
        .arg(label, value)
        .arg(row.minimum)
        .arg(row.maximum);
}
