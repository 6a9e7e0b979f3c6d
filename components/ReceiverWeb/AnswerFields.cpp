/*
 * Splits an answer's bytes into lines and fields and turns these into numbers, words or text,
 * giving nothing as soon as the form differs. Lines and fields are views into the caller's body,
 * so that buffer must outlive them; only receiverText makes a copy.
 */
#include "AnswerFields.h"

#include <algorithm>

namespace AnswerFields {

namespace {

// True for an empty text too, so the number readers test for emptiness first.
bool allOf(QByteArrayView text, bool (*digit)(char))
{
    return std::all_of(text.begin(), text.end(), digit);
}

bool isLowerHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

bool isDecimalDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

std::optional<QList<QByteArrayView>> listLines(QByteArrayView body)
{
    if (body.endsWith("\r\n"))
        body.chop(2);
    if (body.isEmpty())
        return QList<QByteArrayView>();
    if (!body.endsWith('\n'))
        return std::nullopt;
    // Without this the last LF would yield an extra empty line: "a\nb\n\r\n" becomes "a\nb" and
    // gives two lines.
    body.chop(1);
    QList<QByteArrayView> lines;
    qsizetype start = 0;
    while (true) {
        const qsizetype end = body.indexOf('\n', start);
        lines.append(body.sliced(start, (end < 0 ? body.size() : end) - start));
        if (end < 0)
            return lines;
        start = end + 1;
    }
}

std::optional<quint64> hexNumber(QByteArrayView text)
{
    // Sixteen hex digits fill exactly 64 bits, so the conversion below cannot overflow. The digit
    // test keeps out signs, blanks and "0x", which the conversion might accept.
    if (text.isEmpty() || text.size() > 16 || !allOf(text, isLowerHexDigit))
        return std::nullopt;
    return text.toULongLong(nullptr, 16);
}

std::optional<quint64> decimalNumber(QByteArrayView text)
{
    if (text.isEmpty() || text.size() > 20 || !allOf(text, isDecimalDigit))
        return std::nullopt;
    // Twenty digits can still exceed 64 bits: 18446744073709551615 fits, 18446744073709551616 does
    // not and clears ok.
    bool ok = false;
    const quint64 number = text.toULongLong(&ok, 10);
    return ok ? std::optional<quint64>(number) : std::nullopt;
}

std::optional<std::pair<QByteArrayView, QByteArrayView>> splitAtBlank(QByteArrayView line)
{
    const qsizetype blank = line.indexOf(' ');
    if (blank < 0)
        return std::nullopt;
    return std::pair(line.first(blank), line.sliced(blank + 1));
}

std::optional<bool> eitherWord(QByteArrayView body, QByteArrayView yes, QByteArrayView no)
{
    if (body == yes)
        return true;
    if (body == no)
        return false;
    return std::nullopt;
}

QString receiverText(QByteArrayView bytes)
{
    return QString::fromUtf8(bytes);
}

} // namespace AnswerFields
