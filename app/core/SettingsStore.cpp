#include "SettingsStore.h"

#include "ZedBasicObjects/Variant.h"
#include "ZedBasicObjects/clsZedParameterBag.h"

namespace {

enum class Kind
{
    Text,
    Integer,
    Long
};

struct Setting
{
    const char* name;
    Kind loadedAs;
    Kind writtenAs;
};

// In the order in which load and save visit them.
constexpr Setting settings[] = {
    {"DBoxIPAdress", Kind::Text, Kind::Text},
    // 32 bits: every TCP port up to 65535 fits, and an out-of-range value stays visible.
    {"DBoxPort", Kind::Long, Kind::Long},
    {"TevoxGrabPath", Kind::Text, Kind::Text},
    {"TevoxSyncTime", Kind::Integer, Kind::Integer},
    {"TevoxWriteLog", Kind::Integer, Kind::Integer},
    {"TevoxGrabEPG", Kind::Integer, Kind::Integer},
    {"HarvexEngineSplitFile", Kind::Integer, Kind::Integer},
    // Loaded as text but written as a number: the listener reads it as text either way.
    {"StartMPEG2Encoder", Kind::Text, Kind::Integer},
    {"DVD2SVCDFile", Kind::Text, Kind::Text},
    {"FileExtM2P", Kind::Text, Kind::Text},
    {"FileExtTXT", Kind::Text, Kind::Text},
    {"FileExtM2V", Kind::Text, Kind::Text},
    {"FileExtM2A", Kind::Text, Kind::Text},
    {"FileExtLOG", Kind::Text, Kind::Text},
    {"HarvexEngineStreamType", Kind::Integer, Kind::Integer},
};

const QString settingsKey = QStringLiteral("Software\\Tevox\\");

Variant toVariant(const RegistryValue& value)
{
    if (const auto* text = std::get_if<QString>(&value))
        return Variant(*text);
    if (const auto* number = std::get_if<std::int32_t>(&value))
        return Variant(*number);
    return Variant();
}

} // namespace

void LoadSettings(clsZedParameterBag& goSettings, const Registry& registry)
{
    for (const Setting& setting : settings) {
        const QString name = QString::fromLatin1(setting.name);
        const Variant value =
            toVariant(registry.ReadRegistryValue(RegistryRoot::LocalMachine, settingsKey, name));
        // A value that does not convert (not a number, beyond 16 bits) loads as the bag's
        // default for its kind.
        switch (setting.loadedAs) {
        case Kind::Text:
            goSettings.setSItem(name, value.toText().value_or(QString()));
            break;
        case Kind::Integer:
            goSettings.setNItem(name, value.toInteger().value_or(0));
            break;
        case Kind::Long:
            goSettings.setLItem(name, value.toLong().value_or(0));
            break;
        }
    }
}

void SaveSettings(const clsZedParameterBag& goSettings, Registry& registry)
{
    for (const Setting& setting : settings) {
        const QString name = QString::fromLatin1(setting.name);
        switch (setting.writtenAs) {
        case Kind::Text:
            registry.WriteRegistryValue(RegistryRoot::LocalMachine, settingsKey, name,
                                        goSettings.sItem(name), true);
            break;
        case Kind::Integer:
            registry.WriteRegistryValue(RegistryRoot::LocalMachine, settingsKey, name,
                                        std::int32_t(goSettings.nItem(name)), true);
            break;
        case Kind::Long:
            registry.WriteRegistryValue(RegistryRoot::LocalMachine, settingsKey, name,
                                        goSettings.lItem(name), true);
            break;
        }
    }
}
