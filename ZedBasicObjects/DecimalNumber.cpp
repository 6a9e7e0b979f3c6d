/*
 * Reads a locale-formatted number into a sign, a digit string and a power of ten, and turns that
 * into a scaled 64-bit integer without passing through floating point. parse walks the text once
 * with a Cursor; scaled shifts the decimal point and rounds half to even. formatScaled goes the
 * other way, from a scaled integer to text.
 */
#include "DecimalNumber.h"

#include <algorithm>
#include <limits>

namespace {

// Beyond this an exponent only decides between zero and out of range.
constexpr int ExponentLimit = 100000;

// Only ASCII digits count, since takeDigit narrows to char and the callers subtract '0'.
bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Moves forward only and holds a view, so the text it is given must outlive it.
class Cursor
{
public:
    explicit Cursor(QStringView text) : m_text(text) {}

    bool atEnd() const { return m_position == m_text.size(); }
    bool atDigit() const { return !atEnd() && isDigit(m_text[m_position]); }
    bool atDigitAfter(QStringView token) const
    {
        const qsizetype next = m_position + token.size();
        return next < m_text.size() && isDigit(m_text[next]);
    }
    bool at(QStringView token) const
    {
        // An empty token never matches. Otherwise a locale with an empty sign string would seem to
        // have that sign everywhere.
        return !token.isEmpty() && m_text.sliced(m_position).startsWith(token, Qt::CaseInsensitive);
    }
    bool skip(QStringView token)
    {
        if (!at(token))
            return false;
        m_position += token.size();
        return true;
    }
    // Call only when atDigit() holds; there is no bounds check.
    char takeDigit() { return static_cast<char>(m_text[m_position++].unicode()); }

private:
    QStringView m_text;
    qsizetype m_position = 0;
};

// Returns true for a minus sign.
bool skipSign(Cursor& cursor, const QLocale& locale)
{
    if (cursor.skip(locale.negativeSign()) || cursor.skip(u"-"))
        return true;
    if (!cursor.skip(locale.positiveSign()))
        cursor.skip(u"+");
    return false;
}

std::optional<int> parseExponent(Cursor& cursor, const QLocale& locale)
{
    const bool negative = skipSign(cursor, locale);
    if (!cursor.atDigit())
        return std::nullopt;
    int exponent = 0;
    // Capping at each step keeps the product small, so a long run of exponent digits cannot
    // overflow the int.
    while (cursor.atDigit())
        exponent = std::min(exponent * 10 + (cursor.takeDigit() - '0'), ExponentLimit);
    return negative ? -exponent : exponent;
}

// Returns false on overflow. The value is then no longer usable, and scaled gives up at once.
bool multiplyAdd(std::uint64_t& value, unsigned digit)
{
    return !__builtin_mul_overflow(value, 10u, &value) &&
           !__builtin_add_overflow(value, digit, &value);
}

} // namespace

std::optional<DecimalNumber> DecimalNumber::parse(const QString& text, const QLocale& locale)
{
    const QString trimmed = text.trimmed();
    Cursor cursor(trimmed);
    DecimalNumber number;
    number.m_negative = skipSign(cursor, locale);

    std::string digits;
    bool sawDigit = false;
    while (true) {
        if (cursor.atDigit()) {
            digits += cursor.takeDigit();
            sawDigit = true;
        } else if (sawDigit && cursor.at(locale.groupSeparator()) &&
                   cursor.atDigitAfter(locale.groupSeparator())) {
            cursor.skip(locale.groupSeparator());
        } else {
            break;
        }
    }
    int fractionDigits = 0;
    if (cursor.skip(locale.decimalPoint())) {
        while (cursor.atDigit()) {
            digits += cursor.takeDigit();
            ++fractionDigits;
        }
    }
    // Digits on one side of the decimal point are enough; a sign or point alone is not a number.
    if (digits.empty())
        return std::nullopt;
    int exponent = 0;
    if (cursor.skip(locale.exponential())) {
        const auto parsed = parseExponent(cursor, locale);
        if (!parsed)
            return std::nullopt;
        exponent = *parsed;
    }
    if (!cursor.atEnd())
        return std::nullopt;

    // Leading zeros go, so the digit count tells the size. For all zeros the search finds nothing,
    // and the minimum turns that into an empty string.
    number.m_digits = digits.substr(std::min(digits.find_first_not_of('0'), digits.size()));
    number.m_exponent = exponent - fractionDigits;
    return number;
}

std::optional<std::int64_t> DecimalNumber::scaled(int decimals) const
{
    if (isZero())
        return 0;
    const long long shift = static_cast<long long>(m_exponent) + decimals;
    const long long digitCount = static_cast<long long>(m_digits.size());
    // Digit count plus shift is the number of whole digits in the result. More than 19 cannot fit,
    // and leaving here also keeps the loop below short for huge exponents.
    if (digitCount + shift > std::numeric_limits<std::int64_t>::digits10 + 1)
        return std::nullopt;

    // Whole digits, then the first dropped digit and whether anything else follows it.
    const long long kept = std::max(0LL, digitCount + shift);
    std::uint64_t magnitude = 0;
    for (long long i = 0; i < kept; ++i) {
        // Past the stored digits zeros are filled in: 1234.5 with four decimals has shift 3 and
        // becomes 12345000.
        const unsigned digit = i < digitCount ? unsigned(m_digits[size_t(i)] - '0') : 0;
        if (!multiplyAdd(magnitude, digit))
            return std::nullopt;
    }
    if (shift < 0) {
        // Negative when the value is so small that zeros stand before its first digit. With no
        // decimals, 0.004 gives -2, so the dropped digit counts as 0 and nothing is rounded up.
        const long long firstDropped = digitCount + shift;
        const char dropped = firstDropped >= 0 ? m_digits[size_t(firstDropped)] : '0';
        const bool moreFollow =
            firstDropped + 1 < digitCount &&
            m_digits.find_first_not_of('0', size_t(std::max(0LL, firstDropped + 1))) !=
                std::string::npos;
        // An exact half goes to the even neighbour: with no decimals 1234.5 gives 1234 and 1235.5
        // gives 1236, while 1234.51 gives 1235 because more follows the 5.
        const bool roundUp =
            dropped > '5' || (dropped == '5' && (moreFollow || magnitude % 2 == 1));
        if (roundUp && __builtin_add_overflow(magnitude, 1u, &magnitude))
            return std::nullopt;
    }

    // The negative range reaches one further than the positive one.
    const std::uint64_t limit =
        std::uint64_t(std::numeric_limits<std::int64_t>::max()) + (m_negative ? 1u : 0u);
    if (magnitude > limit)
        return std::nullopt;
    // Negated while unsigned, because the smallest value has no positive counterpart in 64 signed
    // bits.
    return m_negative ? std::int64_t(0 - magnitude) : std::int64_t(magnitude);
}

// Writes value divided by 10 to the power of decimals, without group separators or trailing zeros.
// The unit must fit 64 unsigned bits, so decimals may be 0 to 19.
QString formatScaled(std::int64_t value, int decimals, const QLocale& locale)
{
    const bool negative = value < 0;
    const std::uint64_t magnitude = negative ? 0 - std::uint64_t(value) : std::uint64_t(value);
    std::uint64_t unit = 1;
    for (int i = 0; i < decimals; ++i)
        unit *= 10;
    QString text = (negative ? QStringLiteral("-") : QString()) + QString::number(magnitude / unit);
    const std::uint64_t fraction = magnitude % unit;
    if (fraction != 0) {
        // Padding restores the zeros after the point: 10050 with four decimals leaves 50, which
        // becomes "0050", then "005", giving 1.005 with the locale's decimal point.
        QString fractionText = QString::number(fraction).rightJustified(decimals, u'0');
        while (fractionText.endsWith(u'0'))
            fractionText.chop(1);
        text += locale.decimalPoint() + fractionText;
    }
    return text;
}
