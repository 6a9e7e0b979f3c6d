#include "SettingValue.h"

#include "app/core/receiver/ReceiverAddress.h"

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
    if (row.minimum > row.maximum)
        return {};
    bool whole = false;
    const qlonglong number = value.toLongLong(&whole);
    if (whole && inRange(setting, number))
        return {};
    return QStringLiteral("%1: „%2“ ist keine ganze Zahl von %3 bis %4.")
        .arg(label, value)
        .arg(row.minimum)
        .arg(row.maximum);
}
