#pragma once

#include <QLocale>
#include <QString>

#include <cstdint>
#include <optional>
#include <string>

// A number read from text in a locale's format, kept exactly (digits × 10^exponent) so that
// currency amounts and integers convert without the detour through binary floating point.
class DecimalNumber
{
public:
    // Sign, digits with the locale's group separators, the locale's decimal separator and an
    // optional exponent ("1.234,5", "-7", "1E3" in German); blanks around are ignored.
    static std::optional<DecimalNumber> parse(const QString& text, const QLocale& locale);

    bool isZero() const { return m_digits.empty(); }

    // The value × 10^decimals, rounded half to even; nullopt beyond the 64-bit range.
    std::optional<std::int64_t> scaled(int decimals) const;

private:
    bool m_negative = false;
    std::string m_digits; // no leading zeros; empty for zero
    int m_exponent = 0;
};

// Plain decimal text of value / 10^decimals in the locale's decimal separator, without
// grouping and without trailing zeros of the fraction ("-1,5", "2").
QString formatScaled(std::int64_t value, int decimals, const QLocale& locale);
