#pragma once

#include "TevoxPlatformExport.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <variant>

// The predefined root keys, with the handle values Windows gives them.
enum class RegistryRoot : std::uint32_t
{
    ClassesRoot = 0x80000000u,
    CurrentUser = 0x80000001u,
    LocalMachine = 0x80000002u,
    Users = 0x80000003u,
};

// A value as read: empty when missing, else a text or a number.
using RegistryValue = std::variant<std::monostate, QString, std::int32_t>;

struct RegistryEntry
{
    static constexpr int SubkeyKind = 3;

    QString name;
    int kind = SubkeyKind;

    friend bool operator==(const RegistryEntry&, const RegistryEntry&) = default;
};

// Statuses of a write, numbered as the Windows registry functions number them.
enum RegistryStatus : std::int32_t
{
    RegistrySuccess = 0,
    RegistryKeyNotFound = 2,
    RegistryWriteFault = 29,
};

// The registry kept in one INI file, read as UTF-8 (a byte-order mark skipped; a file that is no
// valid UTF-8 as Windows-1252) and written as UTF-8: each key is a section named by its full path,
// e.g. [HKEY_LOCAL_MACHINE\Software\Tevox], and its values are the section's entries. Each value
// carries its type so that it reads back in its kind:
//   a number as dword:ffffffff (eight hex digits, two's complement, as .reg files write it);
//   a text as sz:"text" (the quotes keep leading and trailing blanks).
// A value without a marker, as someone may write it by hand, reads as text.
// The file is read anew on every call, so other processes' changes are seen at once.
class TEVOXPLATFORM_EXPORT Registry
{
public:
    explicit Registry(QString filePath);

    // The program-wide registry, created on first use on the file that the environment variable
    // TEVOX_REGISTRY names, else on defaultFilePath().
    static Registry& instance();
    // <XDG_CONFIG_HOME, else ~/.config>/Tevox/registry.ini
    static QString defaultFilePath();

    const QString& filePath() const { return m_filePath; }

    // Key paths use backslashes and may end in one ("Software\Tevox\").
    RegistryValue ReadRegistryValue(RegistryRoot root, const QString& keyPath,
                                    const QString& valueName) const;
    // Without create the key must exist already. The file and its folder are created as needed.
    // A text with a line break cannot be stored and gives RegistryWriteFault.
    std::int32_t WriteRegistryValue(RegistryRoot root, const QString& keyPath,
                                    const QString& valueName, const QString& value, bool create);
    std::int32_t WriteRegistryValue(RegistryRoot root, const QString& keyPath,
                                    const QString& valueName, std::int32_t value, bool create);
    // The subkeys directly below the key, in name order ignoring case; empty when it has none.
    QList<RegistryEntry> EnumRegistryKeys(RegistryRoot root, const QString& keyPath) const;
    // Why the file cannot be read (a folder, no right to read), in German; empty when it can or
    // is not there yet.
    QString fileProblem() const;

private:
    std::int32_t writeStored(RegistryRoot root, const QString& keyPath, const QString& valueName,
                             const QString& stored, bool create);
    bool keyExists(const QString& section) const;

    QString m_filePath;
};
