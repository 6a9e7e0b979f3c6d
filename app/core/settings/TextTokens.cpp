/*
 * Tests values for being blank or a date, and counts and cuts out delimiter-separated fields.
 * Positions are 1-based with 0 for "not found", and findFrom() translates to and from Qt's 0-based
 * indexes. Counting and cutting both write ";" into an empty delimiter variable, so the caller's
 * next call with it uses ";" too.
 */
#include "TextTokens.h"

#include "ZedBasicObjects/Variant.h"

#include <cstdlib>
#include <limits>

namespace {

const QString defaultDelimiter = QStringLiteral(";");

QString trimmedRight(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && text[end - 1] == u' ')
        --end;
    return text.left(end);
}

// Strips spaces only; QString::trimmed() would also remove tabs and line breaks, which can be
// delimiters here.
QString trimmedBlanks(const QString& text)
{
    qsizetype start = 0;
    while (start < text.size() && text[start] == u' ')
        ++start;
    return trimmedRight(text.mid(start));
}

// 1-based position of the first occurrence at or after the 1-based start; 0 when there is none.
qsizetype findFrom(qsizetype start, const QString& text, const QString& what)
{
    return text.indexOf(what, start - 1) + 1;
}

} // namespace

bool bIsBlank(const Variant& value)
{
    switch (value.kind()) {
    case Variant::Kind::Empty:
    case Variant::Kind::Null:
        return true;
    case Variant::Kind::Date:
        return !bIsValidDate(value);
    case Variant::Kind::Text:
        return trimmedRight(*value.toText()).isEmpty();
    default: {
        const auto number = value.toCurrency();
        return !number || number->tenThousandths == 0;
    }
    }
}

bool bIsValidDate(const Variant& value)
{
    if (value.kind() != Variant::Kind::Date && value.kind() != Variant::Kind::Text)
        return false;
    const auto date = value.toDate();
    return date && date->date().year() >= 1900;
}

std::int16_t nTokenCount(const Variant& value, QString& delimiter)
{
    if (delimiter.isEmpty())
        delimiter = defaultDelimiter;
    if (bIsBlank(value))
        return 0;
    const QString text = value.toText().value_or(QString());
    qsizetype count = 1;
    // In "a;b;c" the hits are at 2 and 4, so the count goes from 1 to 3. Each search resumes
    // behind the whole delimiter.
    for (qsizetype hit = findFrom(delimiter.size(), text, delimiter); hit > 0;
         hit = findFrom(hit + delimiter.size(), text, delimiter))
        ++count;
    // More than 32767 fields are reported as 32767 instead of wrapping to a negative count.
    return std::int16_t(std::min<qsizetype>(count, std::numeric_limits<std::int16_t>::max()));
}

QString sToken(const Variant& value, std::int16_t index, QString& delimiter)
{
    if (value.isNull())
        return QString();
    if (delimiter.isEmpty())
        delimiter = defaultDelimiter;

    QString text = trimmedBlanks(value.toText().value_or(QString()));
    // Every requested field then ends in a delimiter, even beyond the last real one.
    if (index >= 1)
        text += delimiter.repeated(index);

    // position: 1-based index of the last character consumed, 0 before the text.
    qsizetype position = 0;
    // Widened to int because -32768 has no positive counterpart in 16 bits. For index 2 of
    // "a;b;c", position becomes 2; the next delimiter is at 4, so one character is taken: "b".
    // Index -2 gives "b;c".
    for (int skipped = 1; skipped < std::abs(int(index)); ++skipped)
        position = findFrom(position + 1, text, delimiter) + delimiter.size() - 1;

    if (index <= 0)
        return trimmedBlanks(text.mid(position));
    const qsizetype end = findFrom(position + 1, text, delimiter);
    return trimmedBlanks(text.mid(position, end - position - 1));
}
