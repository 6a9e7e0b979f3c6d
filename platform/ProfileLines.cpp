/*
 * Cuts INI bytes into lines with byte offsets, then finds sections and entries among them.
 * splitProfileLines hands each line's text to classify, which sets its kind and decodes names and
 * values from the ANSI code page. The find functions return indexes into that list, not copies.
 * Offsets and indexes hold only for the bytes that were split, so changed bytes need a new split.
 */
#include "ProfileLines.h"

#include "CodePage.h"

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\v';
}

QByteArrayView trimmed(QByteArrayView text)
{
    while (!text.isEmpty() && isBlank(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && isBlank(text.back()))
        text.chop(1);
    return text;
}

// Runs after trimming, so blanks inside the quotes survive: `" x "` gives ` x `. A lone quote is
// too short to be a pair and stays.
QByteArrayView withoutOuterQuotes(QByteArrayView value)
{
    const bool quoted = value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
                        value.back() == value.front();
    return quoted ? value.sliced(1, value.size() - 2) : value;
}

// Lines that are blank or lack '=' keep the kind Other. The order of the tests matters: "[a=b]" is
// a section and ";k=v" a comment, though both contain '='.
void classify(QByteArrayView text, ProfileLine& line)
{
    text = trimmed(text);
    if (text.isEmpty())
        return;
    if (text.front() == '[') {
        // The name runs to the first ']' or, without one, to the end of the line.
        const QByteArrayView inside = text.sliced(1);
        const qsizetype close = inside.indexOf(']');
        line.kind = ProfileLine::Kind::Section;
        line.name = fromAnsi(trimmed(close < 0 ? inside : inside.first(close)).toByteArray());
        return;
    }
    if (text.front() == ';') {
        line.kind = ProfileLine::Kind::Comment;
        return;
    }
    // The first '=' divides the line, so "a=b=c" is the key "a" with the value "b=c".
    const qsizetype equals = text.indexOf('=');
    if (equals < 0)
        return;
    line.kind = ProfileLine::Kind::Entry;
    line.name = fromAnsi(trimmed(text.first(equals)).toByteArray());
    line.value = fromAnsi(withoutOuterQuotes(trimmed(text.sliced(equals + 1))).toByteArray());
}

} // namespace

QList<ProfileLine> splitProfileLines(const QByteArray& bytes)
{
    QList<ProfileLine> lines;
    qsizetype position = 0;
    while (position < bytes.size()) {
        ProfileLine line;
        line.start = position;
        while (position < bytes.size() && bytes[position] != '\r' && bytes[position] != '\n')
            ++position;
        line.end = position;
        const bool carriageReturn = position < bytes.size() && bytes[position] == '\r';
        if (position < bytes.size())
            ++position;
        // CRLF counts as one break: in "a\r\nb" the first line has start 0, end 1 and next 3. Only
        // an unterminated last line has end equal to next, which writers use to recognise it.
        if (carriageReturn && position < bytes.size() && bytes[position] == '\n')
            ++position;
        line.next = position;
        classify(QByteArrayView(bytes).sliced(line.start, line.end - line.start), line);
        lines.append(line);
    }
    return lines;
}

std::optional<ProfileSection> findProfileSection(const QList<ProfileLine>& lines,
                                                 const QString& name)
{
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].kind != ProfileLine::Kind::Section || !sameProfileName(lines[i].name, name))
            continue;
        qsizetype end = i + 1;
        while (end < lines.size() && lines[end].kind != ProfileLine::Kind::Section)
            ++end;
        return ProfileSection{i, end};
    }
    return std::nullopt;
}

std::optional<qsizetype> findProfileEntry(const QList<ProfileLine>& lines,
                                          const ProfileSection& section, const QString& key)
{
    for (qsizetype i = section.header + 1; i < section.end; ++i) {
        if (lines[i].kind == ProfileLine::Kind::Entry && sameProfileName(lines[i].name, key))
            return i;
    }
    return std::nullopt;
}

// Names from the file have lost their outer tabs too, so an argument that keeps one matches no
// line.
QString profileNameArgument(const QString& name)
{
    qsizetype first = 0;
    qsizetype last = name.size();
    while (first < last && name[first] == u' ')
        ++first;
    while (last > first && name[last - 1] == u' ')
        --last;
    return name.sliced(first, last - first);
}

bool sameProfileName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}
