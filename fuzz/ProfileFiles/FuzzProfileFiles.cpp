// INI files as people and other programs leave them: any bytes as a profile-string file and as the
// settings file (the registry file). Besides the sanitizers, what a read lists must read back,
// and a write must change the value asked for and no other.
#include "TevoxEngine/TevoxSettings.h"
#include "fuzz/FuzzFolder.h"
#include "platform/ProfileStrings.h"
#include "platform/Registry.h"

#include <QFile>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace {

using Values = std::map<std::pair<QString, QString>, QString>;

// Beyond these the work per input grows without finding more.
constexpr qsizetype MaxSections = 8;
constexpr qsizetype MaxKeys = 16;

const QString Missing = QStringLiteral("\x01missing");
const QString WrittenSection = QStringLiteral("Fuzz");
const QString WrittenKey = QStringLiteral("Key");

// A broken rule is a fault like a sanitizer's report: the input is kept as a crash.
void require(bool condition, const char* rule)
{
    if (condition)
        return;
    std::fprintf(stderr, "broken: %s\n", rule);
    std::abort();
}

QString filePath(const QString& name)
{
    return fuzzFolder().filePath(name);
}

void writeFile(const QString& path, const std::uint8_t* data, std::size_t size)
{
    QFile file(path);
    require(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "the input file is written");
    require(file.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size),
            "the input file is written");
}

// Every value the names in the file reach, each of which must be there.
Values listedValues(const QString& path)
{
    Values values;
    for (const QString& section : profileSectionNames(path).mid(0, MaxSections)) {
        for (const QString& key : profileKeyNames(section, path).mid(0, MaxKeys)) {
            const QString value = getPrivateProfileString(section, key, Missing, path);
            require(value != Missing, "a listed key has a value");
            values[{section, key}] = value;
        }
    }
    return values;
}

bool isWritten(const std::pair<QString, QString>& name)
{
    return name.first.compare(WrittenSection, Qt::CaseInsensitive) == 0 &&
           name.second.compare(WrittenKey, Qt::CaseInsensitive) == 0;
}

// Values must be the same but for the written one.
void requireUnchanged(const Values& before, const QString& path)
{
    for (const auto& [name, value] : before) {
        if (!isWritten(name))
            require(getPrivateProfileString(name.first, name.second, Missing, path) == value,
                    "a write changes no other value");
    }
}

void profileStrings(const std::uint8_t* data, std::size_t size)
{
    const QString path = filePath(QStringLiteral("profile.ini"));
    writeFile(path, data, size);
    const Values before = listedValues(path);

    const QString value = QStringLiteral("Wert eins");
    if (writePrivateProfileString(WrittenSection, WrittenKey, value, path)) {
        require(getPrivateProfileString(WrittenSection, WrittenKey, Missing, path) == value,
                "a written value reads back");
        requireUnchanged(before, path);
    }
    // The first entry of the key goes; a later one of the same name may come to light.
    if (writePrivateProfileString(WrittenSection, WrittenKey, std::nullopt, path)) {
        const bool valueInInput =
            QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size))
                .contains(value.toLatin1());
        require(valueInInput ||
                    getPrivateProfileString(WrittenSection, WrittenKey, Missing, path) != value,
                "a deleted entry is gone");
        requireUnchanged(before, path);
    }
}

void settingsFile(const std::uint8_t* data, std::size_t size)
{
    const QString path = filePath(QStringLiteral("registry.ini"));
    writeFile(path, data, size);
    Registry registry(path);
    registry.fileProblem();
    for (const SettingDefinition& setting : allSettings())
        registry.ReadRegistryValue(RegistryRoot::LocalMachine, settingsKeyPath(),
                                   QString::fromLatin1(setting.name));
    registry.EnumRegistryKeys(RegistryRoot::LocalMachine, QStringLiteral("Software"));

    const QString text = QStringLiteral(" Ä ");
    if (registry.WriteRegistryValue(RegistryRoot::LocalMachine, settingsKeyPath(), WrittenKey, text,
                                    true) == RegistrySuccess) {
        const RegistryValue read =
            registry.ReadRegistryValue(RegistryRoot::LocalMachine, settingsKeyPath(), WrittenKey);
        require(read == RegistryValue(text), "a registry value reads back");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    profileStrings(data, size);
    settingsFile(data, size);
    return 0;
}
