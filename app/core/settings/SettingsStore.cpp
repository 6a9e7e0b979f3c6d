/*
 * Copies settings between the registry and the bag, row by row as the table from allSettings()
 * lists them. Loading turns each registry value into a Variant and then into the kind named by
 * loadedAs. Saving goes by writtenAs instead, so a setting can be read as one kind and written as
 * another, with the bag converting between them. Bag entries outside the table are not touched.
 */
#include "SettingsStore.h"

#include "TevoxEngine/TevoxSettings.h"
#include "ZedBasicObjects/Variant.h"
#include "ZedBasicObjects/clsZedParameterBag.h"

namespace {

// A registry value that holds neither a text nor a 32-bit number becomes a default Variant.
Variant toVariant(const RegistryValue& value)
{
    if (const auto* text = std::get_if<QString>(&value))
        return Variant(*text);
    if (const auto* number = std::get_if<std::int32_t>(&value))
        return Variant(*number);
    return Variant();
}

// A number that is not there at all takes the setting's default, where it has one; one that does
// not convert is 0.
std::int32_t number(const SettingDefinition& setting, const Variant& value, SettingKind kind)
{
    // The table keeps the default as text, so it is parsed here; one that is not a number gives 0.
    if (value.isEmpty() && setting.whenMissing)
        return QByteArray(setting.whenMissing).toInt();
    // Integer takes the 16-bit conversion, so a stored 70000 has no result and becomes 0, while
    // Long can hold it.
    return kind == SettingKind::Integer ? value.toInteger().value_or(0)
                                        : value.toLong().value_or(0);
}

} // namespace

void LoadSettings(clsZedParameterBag& settings, const Registry& registry)
{
    for (const SettingDefinition& setting : allSettings()) {
        const QString name = QString::fromLatin1(setting.name);
        const Variant value = toVariant(
            registry.ReadRegistryValue(RegistryRoot::LocalMachine, settingsKeyPath(), name));
        // A value that does not convert (not a number, beyond 16 bits) loads as the bag's
        // default for its kind.
        switch (setting.loadedAs) {
        case SettingKind::Text: {
            const QString text = value.toText().value_or(QString());
            // A text that is stored but empty is treated like a missing one and takes the table's
            // text, if there is one.
            settings.setSItem(name, text.isEmpty() && setting.whenMissing
                                        ? QString::fromLatin1(setting.whenMissing)
                                        : text);
            break;
        }
        case SettingKind::Integer:
            settings.setNItem(name, std::int16_t(number(setting, value, SettingKind::Integer)));
            break;
        case SettingKind::Long:
            settings.setLItem(name, number(setting, value, SettingKind::Long));
            break;
        }
    }
}

void SaveSettings(const clsZedParameterBag& settings, Registry& registry)
{
    for (const SettingDefinition& setting : allSettings()) {
        const QString name = QString::fromLatin1(setting.name);
        switch (setting.writtenAs) {
        case SettingKind::Text:
            registry.WriteRegistryValue(RegistryRoot::LocalMachine, settingsKeyPath(), name,
                                        settings.sItem(name), true);
            break;
        case SettingKind::Integer:
            // The bag's 16-bit number is widened because registry numbers are 32 bits wide.
            registry.WriteRegistryValue(RegistryRoot::LocalMachine, settingsKeyPath(), name,
                                        std::int32_t(settings.nItem(name)), true);
            break;
        case SettingKind::Long:
            registry.WriteRegistryValue(RegistryRoot::LocalMachine, settingsKeyPath(), name,
                                        settings.lItem(name), true);
            break;
        }
    }
}
