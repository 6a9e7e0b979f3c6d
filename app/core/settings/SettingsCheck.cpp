/*
 * Finds out whether anything is set up and which values would keep a recording from working. The
 * registry tells whether settings are stored and whether its file has a problem; the values judged
 * come from the bag. The checks run on after a bad value and the list keeps their order, so a
 * caller that shows just the first fault names the address before the port.
 */
#include "SettingsCheck.h"
#include "TevoxEngine/TevoxSettings.h"

#include "ZedBasicObjects/clsZedParameterBag.h"
#include "app/core/listener/ListenAddress.h"
#include "app/core/receiver/ReceiverAddress.h"
#include "platform/Registry.h"

#include <algorithm>

bool notSetUp(const Registry& registry)
{
    // A file with a problem cannot show what it holds, so it does not pass for a first start;
    // checkSettings then goes on to report that problem instead of returning an empty list.
    if (!registry.fileProblem().isEmpty())
        return false;
    // The settings window's page tree lies below the key too: it holds no settings.
    const auto stored = [&](const SettingDefinition& setting) {
        // Whatever is stored counts, valid or not: a single bad value ends the first start, and
        // checkSettings then judges all of its settings.
        return !std::holds_alternative<std::monostate>(registry.ReadRegistryValue(
            RegistryRoot::LocalMachine, settingsKeyPath(), QString::fromLatin1(setting.name)));
    };
    return std::none_of(allSettings().begin(), allSettings().end(), stored);
}

QList<SettingsFault> checkSettings(const clsZedParameterBag& settings, const Registry& registry)
{
    if (notSetUp(registry))
        return {};
    if (const QString problem = registry.fileProblem(); !problem.isEmpty())
        return {{QString(), problem}};

    QList<SettingsFault> faults;
    const auto fault = [&](Setting setting, const QString& problem) {
        faults.append({settingName(setting),
                       QStringLiteral("Einstellung %1: %2").arg(settingName(setting), problem)});
    };
    const QString address = settings.sItem(settingName(Setting::DBoxIPAdress));
    if (!isReceiverAddress(address))
        fault(
            Setting::DBoxIPAdress,
            QStringLiteral("\"%1\" ist keine Adresse der Form Host oder Host:Port.").arg(address));
    // The port is read twice: as text, so the message shows what the bag holds, and as a number
    // for the range test.
    const QString port = settings.sItem(settingName(Setting::DBoxPort));
    if (!inRange(Setting::DBoxPort, settings.lItem(settingName(Setting::DBoxPort))))
        fault(Setting::DBoxPort, QStringLiteral("%1 ist kein Port von %2 bis %3.")
                                     .arg(port)
                                     .arg(definition(Setting::DBoxPort).minimum)
                                     .arg(definition(Setting::DBoxPort).maximum));
    const QString listenOn = settings.sItem(settingName(Setting::TevoxListenAddress));
    if (!listenAddress(listenOn))
        fault(Setting::TevoxListenAddress,
              QStringLiteral("\"%1\" ist keine IP-Adresse (leer: jede).").arg(listenOn));
    const QString streamType = settings.sItem(settingName(Setting::HarvexEngineStreamType));
    // Compared as text, so an empty value or "01" is a fault too, though "01" would convert to a
    // valid number.
    if (streamType != u"0" && streamType != u"1" && streamType != u"2" && streamType != u"3")
        fault(Setting::HarvexEngineStreamType,
              QStringLiteral("%1 ist kein Streaming-Typ (1 Program Stream, 0 Video und Audio, "
                             "2 Transport Stream, 3 Matroska).")
                  .arg(streamType));
    return faults;
}

QString shortDescription(const SettingsFault& fault)
{
    // The fault of the settings file is the one without a setting name, so the empty field tells
    // the two kinds apart.
    if (fault.setting.isEmpty())
        return QStringLiteral("Einstellungsdatei nicht lesbar");
    return QStringLiteral("Einstellung %1 ungültig").arg(fault.setting);
}
