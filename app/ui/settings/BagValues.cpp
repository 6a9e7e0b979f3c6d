/*
 * Carries single settings between the settings bag and the pages' controls, turning the Setting
 * into the bag's item name at each access.
 */
#include "BagValues.h"

#include "ZedBasicObjects/clsZedParameterBag.h"
#include "app/core/settings/SettingValue.h"

#include <QLineEdit>

QString bagText(const clsZedParameterBag& settings, Setting setting)
{
    return settings.sItem(settingName(setting));
}

std::int16_t bagNumber(const clsZedParameterBag& settings, Setting setting)
{
    return settings.nItem(settingName(setting));
}

void putText(clsZedParameterBag& settings, Setting setting, const QString& typed)
{
    settings.setSItem(settingName(setting), typed.trimmed());
}

void putNumber(clsZedParameterBag& settings, Setting setting, int value)
{
    // The item is 16 bits wide, so only -32768 to 32767 comes through the cast unchanged.
    settings.setNItem(settingName(setting), std::int16_t(value));
}

std::optional<PageProblem> numberProblem(Setting setting, QLineEdit* field)
{
    const QString problem = settingValueProblem(setting, field->text());
    // An empty problem text means the value is accepted.
    if (problem.isEmpty())
        return std::nullopt;
    return PageProblem{problem, field};
}
