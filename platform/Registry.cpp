#include "Registry.h"

#include "ProfileStrings.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>

namespace {

const QString numberMarker = QStringLiteral("dword:");
const QString textMarker = QStringLiteral("sz:");
const QChar keySeparator = u'\\';
// No stored value can hold a line break, so this default tells a missing value apart.
const QString missingValue = QStringLiteral("\n");

QString rootName(RegistryRoot root)
{
    switch (root) {
    case RegistryRoot::ClassesRoot:
        return QStringLiteral("HKEY_CLASSES_ROOT");
    case RegistryRoot::CurrentUser:
        return QStringLiteral("HKEY_CURRENT_USER");
    case RegistryRoot::LocalMachine:
        return QStringLiteral("HKEY_LOCAL_MACHINE");
    case RegistryRoot::Users:
        return QStringLiteral("HKEY_USERS");
    }
    return QStringLiteral("HKEY_%1").arg(static_cast<std::uint32_t>(root), 8, 16, QChar(u'0'));
}

// "Software\Tevox\" below HKEY_LOCAL_MACHINE is the section "HKEY_LOCAL_MACHINE\Software\Tevox".
QString sectionName(RegistryRoot root, const QString& keyPath)
{
    QStringList parts = keyPath.split(keySeparator, Qt::SkipEmptyParts);
    parts.prepend(rootName(root));
    return parts.join(keySeparator);
}

RegistryValue parseStored(const QString& stored)
{
    if (stored.startsWith(numberMarker, Qt::CaseInsensitive)) {
        const QString digits = stored.mid(numberMarker.size());
        bool ok = false;
        const std::uint32_t bits = digits.toUInt(&ok, 16);
        if (ok && !digits.isEmpty() && digits.size() <= 8)
            return static_cast<std::int32_t>(bits);
        return stored;
    }
    if (stored.startsWith(textMarker, Qt::CaseInsensitive)) {
        const QString text = stored.mid(textMarker.size());
        if (text.size() >= 2 && text.startsWith(u'"') && text.endsWith(u'"'))
            return text.mid(1, text.size() - 2);
        return text;
    }
    return stored;
}

// The first part of each key below the section, each once, spelled as first met.
QStringList subkeyNames(const QString& section, const QString& filePath)
{
    const QString prefix = section + keySeparator;
    QStringList names;
    for (const QString& name : profileSectionNames(filePath)) {
        if (!name.startsWith(prefix, Qt::CaseInsensitive))
            continue;
        const QString child = name.mid(prefix.size()).section(keySeparator, 0, 0);
        if (!child.isEmpty() && !names.contains(child, Qt::CaseInsensitive))
            names.append(child);
    }
    return names;
}

} // namespace

Registry::Registry(QString filePath) : m_filePath(std::move(filePath)) {}

Registry& Registry::instance()
{
    static Registry registry(qEnvironmentVariableIsEmpty("TEVOX_REGISTRY")
                                 ? defaultFilePath()
                                 : qEnvironmentVariable("TEVOX_REGISTRY"));
    return registry;
}

QString Registry::defaultFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Tevox/registry.ini");
}

RegistryValue Registry::ReadRegistryValue(RegistryRoot root, const QString& keyPath,
                                          const QString& valueName) const
{
    const QString stored =
        getPrivateProfileString(sectionName(root, keyPath), valueName, missingValue, m_filePath);
    if (stored == missingValue)
        return std::monostate();
    return parseStored(stored);
}

std::int32_t Registry::WriteRegistryValue(RegistryRoot root, const QString& keyPath,
                                          const QString& valueName, const QString& value,
                                          bool create)
{
    return writeStored(root, keyPath, valueName, textMarker + u'"' + value + u'"', create);
}

std::int32_t Registry::WriteRegistryValue(RegistryRoot root, const QString& keyPath,
                                          const QString& valueName, std::int32_t value, bool create)
{
    const QString digits =
        QStringLiteral("%1").arg(static_cast<std::uint32_t>(value), 8, 16, QChar(u'0'));
    return writeStored(root, keyPath, valueName, numberMarker + digits, create);
}

QList<RegistryEntry> Registry::EnumRegistryKeys(RegistryRoot root, const QString& keyPath) const
{
    QStringList names = subkeyNames(sectionName(root, keyPath), m_filePath);
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    QList<RegistryEntry> entries;
    for (const QString& name : names)
        entries.append({name, RegistryEntry::SubkeyKind});
    return entries;
}

std::int32_t Registry::writeStored(RegistryRoot root, const QString& keyPath,
                                   const QString& valueName, const QString& stored, bool create)
{
    const QString section = sectionName(root, keyPath);
    if (!create && !keyExists(section))
        return RegistryKeyNotFound;
    if (!QDir().mkpath(QFileInfo(m_filePath).absolutePath()))
        return RegistryWriteFault;
    return writePrivateProfileString(section, valueName, stored, m_filePath) ? RegistrySuccess
                                                                             : RegistryWriteFault;
}

// A key exists when it has a section of its own or keys below it.
bool Registry::keyExists(const QString& section) const
{
    return profileSectionNames(m_filePath).contains(section, Qt::CaseInsensitive) ||
           !subkeyNames(section, m_filePath).isEmpty();
}
