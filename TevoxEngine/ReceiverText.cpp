/*
 * Makes the receiver's text usable here: it decodes character references, flattens text to one
 * line, and recognises and splits EPG answers. Decoding copies the text piece by piece, asking
 * referenceText about each "&", which passes numeric forms on to numericReference. An empty
 * optional means "not a reference" or "not a complete text", never an error. No state is kept
 * between calls.
 */
#include "ReceiverText.h"

namespace ReceiverText {

namespace {

// The longest reference worth reading: "&#x10FFFF;".
constexpr qsizetype MaxReferenceLength = 10;

// Takes what follows "#": "xE4" is read as hex and "228" as decimal, both giving 228.
std::optional<char32_t> numericReference(QStringView digits)
{
    bool ok = false;
    const uint value = digits.startsWith(u'x') || digits.startsWith(u'X')
                           ? digits.mid(1).toUInt(&ok, 16)
                           : digits.toUInt(&ok, 10);
    const bool surrogate = value >= 0xD800 && value <= 0xDFFF;
    // Zero, surrogates and values above 0x10FFFF are no characters to insert. The plus sign is
    // tested separately because toUInt accepts it, and "&#+65;" is no reference.
    if (!ok || value == 0 || value > 0x10FFFF || surrogate || digits.startsWith(u'+'))
        return std::nullopt;
    return char32_t(value);
}

std::optional<QString> referenceText(QStringView name)
{
    if (name == u"lt")
        return QStringLiteral("<");
    if (name == u"gt")
        return QStringLiteral(">");
    if (name == u"amp")
        return QStringLiteral("&");
    if (name == u"quot")
        return QStringLiteral("\"");
    if (name == u"apos")
        return QStringLiteral("'");
    if (name.startsWith(u'#')) {
        if (const std::optional<char32_t> code = numericReference(name.mid(1)))
            return QString::fromUcs4(&*code, 1);
    }
    return std::nullopt;
}

bool isControl(char16_t c)
{
    // Besides the C0 and C1 controls and DEL, the Unicode line and paragraph separators count, as
    // they can break a line too.
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029;
}

} // namespace

QString decodeReferences(const QString& text)
{
    QString decoded;
    decoded.reserve(text.size());
    qsizetype at = 0;
    while (at < text.size()) {
        const qsizetype amp = text.indexOf(u'&', at);
        if (amp < 0)
            break;
        decoded += QStringView(text).mid(at, amp - at);
        const qsizetype semicolon = text.indexOf(u';', amp + 1);
        std::optional<QString> replacement;
        // The limit keeps a distant semicolon of ordinary text from counting as the end of a
        // reference. For "&#228;" the distance is 5.
        if (semicolon > amp && semicolon - amp <= MaxReferenceLength)
            replacement = referenceText(QStringView(text).mid(amp + 1, semicolon - amp - 1));
        if (replacement) {
            decoded += *replacement;
            // Continuing behind the replacement keeps it from being decoded again: "&amp;lt;"
            // becomes "&lt;", not "<".
            at = semicolon + 1;
        } else {
            decoded += u'&';
            // Just the "&" is passed over, so a reference starting right behind it is still found:
            // "&&lt;" becomes "&<".
            at = amp + 1;
        }
    }
    decoded += QStringView(text).mid(at);
    return decoded;
}

QString oneLine(const QString& text)
{
    QString line = text;
    for (QChar& c : line) {
        if (isControl(c.unicode()))
            c = u'?';
    }
    return line;
}

bool isNoEpgAnswer(const QString& answer)
{
    const QString text = answer.trimmed();
    // Trimming comes first so that "error" followed by a line end is recognised too.
    return text.isEmpty() || text == u"error";
}

std::optional<EpgText> epgTextOf(const QString& answer)
{
    const qsizetype first = answer.indexOf('\n');
    const qsizetype second = first < 0 ? -1 : answer.indexOf('\n', first + 1);
    const qsizetype third = second < 0 ? -1 : answer.indexOf('\n', second + 1);
    if (third < 0)
        return std::nullopt;
    // "A\nB\nC\nD\n" gives the title "A\n", the genre "B\n" and the description "C\nD\n".
    return EpgText{answer.left(first + 1), answer.mid(first + 1, second - first),
                   answer.mid(second + 1)};
}

} // namespace ReceiverText
