/*
 * Checks the loaded settings and returns one entry per fault, each with the setting's name and a
 * German message; an empty list means none was found. Trouble with the registry file as a whole
 * has an empty name, which shortDescription uses to choose its text.
 */
#include "SettingsCheck.h"

#include "ReceiverAddress.h"
#include "ZedBasicObjects/clsZedParameterBag.h"
#include "platform/Registry.h"

QList<SettingsFault> checkSettings(const clsZedParameterBag& settings, const Registry& registry)
{
    // Returned alone, as is a missing key: without a readable source, complaints about single
    // values would only be consequences of it.
    if (const QString problem = registry.fileProblem(); !problem.isEmpty())
        return {{QString(), problem}};
    if (!registry.keyExists(RegistryRoot::LocalMachine, QStringLiteral("Software\\Tevox\\")))
        return {{QString(), QStringLiteral("Die Registrierungsdatei %1 enthält keine Einstellungen "
                                           "[HKEY_LOCAL_MACHINE\\Software\\Tevox].")
                                .arg(registry.filePath())}};

    QList<SettingsFault> faults;
    const QString address = settings.sItem(QStringLiteral("DBoxIPAdress"));
    if (!isReceiverAddress(address))
        faults.append({QStringLiteral("DBoxIPAdress"),
                       QStringLiteral("Einstellung DBoxIPAdress: \"%1\" ist keine Adresse der Form "
                                      "Host oder Host:Port.")
                           .arg(address)});
    const std::int32_t port = settings.lItem(QStringLiteral("DBoxPort"));
    // 1 and 65535 pass, 0 and 65536 do not. LoadSettings turns a value that is not a number into
    // 0, so that is caught here too.
    if (port < 1 || port > 65535)
        faults.append({QStringLiteral("DBoxPort"),
                       QStringLiteral("Einstellung DBoxPort: %1 ist kein Port von 1 bis 65535.")
                           .arg(settings.sItem(QStringLiteral("DBoxPort")))});
    const QString streamType = settings.sItem(QStringLiteral("HarvexEngineStreamType"));
    // Compared as text, so an empty value is a fault as well.
    if (streamType != u"0" && streamType != u"1")
        faults.append({QStringLiteral("HarvexEngineStreamType"),
                       QStringLiteral("Einstellung HarvexEngineStreamType: %1 ist kein "
                                      "Streaming-Typ (1 Program Stream, 0 Video und Audio).")
                           .arg(streamType)});
    return faults;
}

QString shortDescription(const SettingsFault& fault)
{
    if (fault.setting.isEmpty())
        return QStringLiteral("Einstellungen nicht lesbar");
    return QStringLiteral("Einstellung %1 ungültig").arg(fault.setting);
}
