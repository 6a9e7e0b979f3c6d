/*
 * Reads and edits INI files through the line list of ProfileLines. Every call reads and splits the
 * file anew; nothing is kept between calls. A write trims the names, checks that they can be
 * stored, reads the old bytes, lets editedProfile build the new content in memory and saves it
 * only if it differs. Reads treat an unreadable file as empty, whereas a write must stop there, or
 * it would replace content it never saw.
 */
#include "ProfileStrings.h"

#include "CodePage.h"
#include "ProfileLines.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

const QByteArray lineBreak = QByteArrayLiteral("\r\n");

// The file's bytes; empty when there is no file, nullopt when it exists but cannot be read.
std::optional<QByteArray> readProfileFile(const QString& filePath)
{
    QFile file(filePath);
    if (!file.exists())
        return QByteArray();
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    // readAll returns what it got before an error. Without this check a write could save a
    // truncated file as the whole.
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

// Written beside the original and renamed over it, so a failed write never costs the old file.
bool saveProfileFile(const QString& filePath, const QByteArray& bytes)
{
    QSaveFile file(filePath);
    // The order matters: commit does the renaming, so a failed open or short write ends the chain
    // before the original is touched.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

QByteArray sectionHeader(const QString& section)
{
    return '[' + toAnsi(section) + ']';
}

QByteArray entryLine(const QString& key, const QString& value)
{
    return toAnsi(key) + '=' + toAnsi(value);
}

// A name that would read back differently (or a value that would break the line) would store the
// value somewhere else than asked, so such writes are refused.
bool readsBackAs(const QByteArray& line, ProfileLine::Kind kind, const QString& name)
{
    // Splitting the finished line applies the same rules as a later read. Key "a=b" with value "c"
    // gives "a=b=c", which reads back as key "a" and is refused; the value "x\ny" makes two lines
    // and is refused too.
    const QList<ProfileLine> lines = splitProfileLines(line);
    return lines.size() == 1 && lines[0].kind == kind && toAnsi(lines[0].name) == toAnsi(name);
}

// A deletion is checked as well, with an empty value standing in for the missing one, so a key
// such as ";x" is refused in either case.
bool isStorable(const QString& section, const std::optional<QString>& key,
                const std::optional<QString>& value)
{
    if (!readsBackAs(sectionHeader(section), ProfileLine::Kind::Section, section))
        return false;
    return !key ||
           readsBackAs(entryLine(*key, value.value_or(QString())), ProfileLine::Kind::Entry, *key);
}

// The index may be one past the last line, as the end of the file's last section is; the position
// is then the end of the bytes.
qsizetype startOfLine(const QList<ProfileLine>& lines, qsizetype index, const QByteArray& bytes)
{
    return index < lines.size() ? lines[index].start : bytes.size();
}

// Inserts a complete line after the given one, ending that line first if it is the unterminated
// last line of the file.
QByteArray insertedAfter(QByteArray bytes, const ProfileLine& line, const QByteArray& newLine)
{
    // In "[s]\r\nk=1" the last line has end and next both at 8, so adding "j=2" gives
    // "[s]\r\nk=1\r\nj=2\r\n". Without the separator the two entries would merge into one line.
    const QByteArray separator = line.end == line.next ? lineBreak : QByteArray();
    return bytes.insert(line.next, separator + newLine + lineBreak);
}

QByteArray appendedSection(QByteArray bytes, const QString& section, const QByteArray& entry)
{
    if (!bytes.isEmpty() && !bytes.endsWith('\r') && !bytes.endsWith('\n'))
        bytes += lineBreak;
    return bytes + sectionHeader(section) + lineBreak + entry + lineBreak;
}

// The file after the write, byte for byte.
QByteArray editedProfile(QByteArray bytes, const QString& section,
                         const std::optional<QString>& key, const std::optional<QString>& value)
{
    // The offsets fit `bytes` only until the first change, so each path below makes a single edit
    // and returns.
    const QList<ProfileLine> lines = splitProfileLines(bytes);
    const std::optional<ProfileSection> found = findProfileSection(lines, section);
    // Without a key the value is ignored. The cut runs from the header to the next header of any
    // name, comments included. A later section of the same name stays and becomes the one that is
    // found.
    if (!key) {
        if (!found)
            return bytes;
        const qsizetype start = lines[found->header].start;
        return bytes.remove(start, startOfLine(lines, found->end, bytes) - start);
    }
    if (!found)
        return value ? appendedSection(bytes, section, entryLine(*key, *value)) : bytes;

    const std::optional<qsizetype> entry = findProfileEntry(lines, *found, *key);
    if (entry) {
        const ProfileLine& line = lines[*entry];
        if (!value)
            return bytes.remove(line.start, line.next - line.start);
        // The key keeps its spelling in the file; an unterminated last line gets its CRLF.
        const QByteArray replacement =
            entryLine(line.name, *value) + (line.end == line.next ? lineBreak : QByteArray());
        // Only the text up to the line break is replaced, so an LF file keeps its LF here. Writing
        // "2" to "key" turns "  Key = 1" into "Key=2".
        return bytes.replace(line.start, line.end - line.start, replacement);
    }
    if (!value)
        return bytes;
    // Starting at the header puts the first key of an empty section directly below it. Comments
    // and blank lines after the last entry stay behind the new line.
    qsizetype anchor = found->header;
    for (qsizetype i = found->header + 1; i < found->end; ++i) {
        if (lines[i].kind == ProfileLine::Kind::Entry)
            anchor = i;
    }
    return insertedAfter(bytes, lines[anchor], entryLine(*key, *value));
}

// An unreadable file reads like a missing one.
QList<ProfileLine> readProfileLines(const QString& filePath)
{
    return splitProfileLines(readProfileFile(filePath).value_or(QByteArray()));
}

} // namespace

QString getPrivateProfileString(const QString& section, const QString& key,
                                const QString& defaultValue, const QString& filePath)
{
    const QList<ProfileLine> lines = readProfileLines(filePath);
    const std::optional<ProfileSection> found =
        findProfileSection(lines, profileNameArgument(section));
    if (!found)
        return defaultValue;
    // Names in the list are already trimmed, so the arguments must be too, or " k" would miss "k".
    const std::optional<qsizetype> entry =
        findProfileEntry(lines, *found, profileNameArgument(key));
    return entry ? lines[*entry].value : defaultValue;
}

bool writePrivateProfileString(const QString& section, const std::optional<QString>& key,
                               const std::optional<QString>& value, const QString& filePath)
{
    const QString sectionName = profileNameArgument(section);
    const std::optional<QString> keyName =
        key ? std::optional<QString>(profileNameArgument(*key)) : std::nullopt;
    // The folder test also covers deletions: in a missing folder they would change nothing and
    // otherwise count as success.
    if (!isStorable(sectionName, keyName, value) || !QFileInfo(filePath).absoluteDir().exists())
        return false;
    const std::optional<QByteArray> before = readProfileFile(filePath);
    if (!before)
        return false;
    const QByteArray after = editedProfile(*before, sectionName, keyName, value);
    // Unchanged bytes succeed without a save, so deleting a key from a missing file returns true
    // and creates no file.
    return after == *before || saveProfileFile(filePath, after);
}

QStringList profileSectionNames(const QString& filePath)
{
    QStringList names;
    for (const ProfileLine& line : readProfileLines(filePath)) {
        if (line.kind == ProfileLine::Kind::Section &&
            !names.contains(line.name, Qt::CaseInsensitive))
            names.append(line.name);
    }
    return names;
}

QStringList profileKeyNames(const QString& section, const QString& filePath)
{
    const QList<ProfileLine> lines = readProfileLines(filePath);
    const std::optional<ProfileSection> found =
        findProfileSection(lines, profileNameArgument(section));
    if (!found)
        return {};
    QStringList names;
    for (qsizetype i = found->header + 1; i < found->end; ++i) {
        if (lines[i].kind == ProfileLine::Kind::Entry &&
            !names.contains(lines[i].name, Qt::CaseInsensitive))
            names.append(lines[i].name);
    }
    return names;
}
