#include "Registry.h"

#include "CodePage.h"
#include "ProfileLines.h"
#include "ProfileStrings.h"
#include "SystemErrorText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <optional>

namespace {

const QString numberMarker = QStringLiteral("dword:");
const QString textMarker = QStringLiteral("sz:");
const QChar keySeparator = u'\\';
const QByteArray byteOrderMark = QByteArrayLiteral("\xEF\xBB\xBF");

bool isUtf8(const QByteArray& bytes)
{
    // Stateless: a sequence cut off by the end of the file is an error, not a wait for more.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    [[maybe_unused]] const QString text = decoder(bytes);
    return !decoder.hasError();
}

// The registry file as its lines. People write it by hand, so it is UTF-8 (a byte-order mark is
// skipped); a file that is no valid UTF-8 was written in the ANSI code page. The lines hold names
// and values as the profile functions read them, byte for byte in the ANSI code page; encoded()
// and decoded() translate to and from that form.
class RegistryText
{
public:
    explicit RegistryText(const QString& filePath)
    {
        QFile file(filePath);
        QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        if (bytes.startsWith(byteOrderMark))
            bytes.remove(0, byteOrderMark.size());
        m_utf8 = isUtf8(bytes);
        m_lines = splitProfileLines(bytes);
    }

    QString encoded(const QString& text) const { return m_utf8 ? fromAnsi(text.toUtf8()) : text; }
    QString decoded(const QString& text) const
    {
        return m_utf8 ? QString::fromUtf8(toAnsi(text)) : text;
    }

    std::optional<QString> value(const QString& section, const QString& name) const
    {
        const std::optional<ProfileSection> found = findProfileSection(m_lines, encoded(section));
        if (!found)
            return std::nullopt;
        const std::optional<qsizetype> entry = findProfileEntry(m_lines, *found, encoded(name));
        return entry ? std::optional<QString>(decoded(m_lines[*entry].value)) : std::nullopt;
    }

    // Each section name once, in file order.
    QStringList sectionNames() const
    {
        QStringList names;
        for (const ProfileLine& line : m_lines) {
            const QString name = decoded(line.name);
            if (line.kind == ProfileLine::Kind::Section &&
                !names.contains(name, Qt::CaseInsensitive))
                names.append(name);
        }
        return names;
    }

private:
    QList<ProfileLine> m_lines;
    bool m_utf8 = true;
};

// Before a change, a file in the ANSI code page or with a byte-order mark is rewritten as plain
// UTF-8, so that the file never mixes encodings and its first section stays readable.
bool convertToUtf8(const QString& filePath)
{
    QFile file(filePath);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = file.readAll();
    file.close();
    const bool marked = bytes.startsWith(byteOrderMark);
    if (marked)
        bytes.remove(0, byteOrderMark.size());
    const bool utf8 = isUtf8(bytes);
    if (utf8 && !marked)
        return true;
    const QByteArray converted = utf8 ? bytes : fromAnsi(bytes).toUtf8();
    QSaveFile save(filePath);
    return save.open(QIODevice::WriteOnly) && save.write(converted) == converted.size() &&
           save.commit();
}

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
QStringList subkeyNames(const QString& section, const RegistryText& text)
{
    const QString prefix = section + keySeparator;
    QStringList names;
    for (const QString& name : text.sectionNames()) {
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
    const std::optional<QString> stored =
        RegistryText(m_filePath).value(sectionName(root, keyPath), valueName);
    if (!stored)
        return std::monostate();
    return parseStored(*stored);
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
    QStringList names = subkeyNames(sectionName(root, keyPath), RegistryText(m_filePath));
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
    if (!QDir().mkpath(QFileInfo(m_filePath).absolutePath()) || !convertToUtf8(m_filePath))
        return RegistryWriteFault;
    // The profile functions write each character as one byte: hand them the UTF-8 bytes.
    const auto utf8 = [](const QString& text) { return fromAnsi(text.toUtf8()); };
    return writePrivateProfileString(utf8(section), utf8(valueName), utf8(stored), m_filePath)
               ? RegistrySuccess
               : RegistryWriteFault;
}

// A key exists when it has a section of its own or keys below it.
bool Registry::keyExists(const QString& section) const
{
    const RegistryText text(m_filePath);
    return text.sectionNames().contains(section, Qt::CaseInsensitive) ||
           !subkeyNames(section, text).isEmpty();
}

QString Registry::fileProblem() const
{
    const QFileInfo info(m_filePath);
    // No file yet reads as no settings: a first start, not a fault of the file.
    if (!info.exists())
        return {};
    if (info.isDir())
        return QStringLiteral("Die Einstellungsdatei %1 ist ein Ordner.").arg(m_filePath);
    QFile file(m_filePath);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("Die Einstellungsdatei %1 kann nicht gelesen werden: %2")
            .arg(m_filePath, systemErrorText(EACCES));
    return {};
}
