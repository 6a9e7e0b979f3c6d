/*
 * Converts between UTF-16 and Windows-1252 with one table that both directions share: fromAnsi
 * indexes it by byte, toAnsiByte searches it for the code unit and turns the index back into a
 * byte. Values outside 0x80-0x9F keep their number and skip the table.
 */
#include "CodePage.h"

#include <array>

namespace {

// 0x80-0x9F; the rest of the code page is Latin-1.
constexpr std::array<char16_t, 32> highControlRange = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 0x88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 0x98
};

constexpr char16_t firstMapped = 0x80;
constexpr char16_t firstLatin1 = 0xA0;

char toAnsiByte(char16_t unit)
{
    if (unit < firstMapped || (unit >= firstLatin1 && unit <= 0xFF))
        return static_cast<char>(unit);
    // U+2122 stands at index 25, so it becomes 0x80 + 25 = 0x99. U+0080 is not in the table and
    // ends as '?'.
    for (std::size_t i = 0; i < highControlRange.size(); ++i) {
        if (highControlRange[i] == unit)
            return static_cast<char>(firstMapped + i);
    }
    return '?';
}

} // namespace

QByteArray toAnsi(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar unit = text.at(i);
        // A surrogate without its partner falls through to toAnsiByte and also gives one '?'.
        if (unit.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            bytes.append('?'); // one character beyond the BMP, two code units
            ++i;
            continue;
        }
        bytes.append(toAnsiByte(unit.unicode()));
    }
    return bytes;
}

QString fromAnsi(const QByteArray& bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char byte : bytes) {
        // Where char is signed, 0x80 and above would be negative and miss the range test.
        const auto value = static_cast<unsigned char>(byte);
        const bool mapped = value >= firstMapped && value < firstLatin1;
        *out++ = QChar(mapped ? highControlRange[value - firstMapped] : char16_t(value));
    }
    return text;
}
