/*
 * Holds one value of several kinds and converts it on request, with nullopt for what cannot be
 * converted. Numeric conversions share toScaled, which turns the value into a whole count of
 * decimal units: toInteger and toLong ask for units of 1, toCurrency for ten-thousandths. Dates go
 * through a serial number, and texts are read in the system locale. The stored value is never
 * changed by a conversion.
 */
#include "Variant.h"

#include "DateSerial.h"
#include "DecimalNumber.h"

#include <QLocale>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <type_traits>

namespace {

constexpr int CurrencyDecimals = 4;
// True counts as -1 and not 1, so as currency it is -10000 ten-thousandths.
constexpr std::int16_t TrueNumber = -1;

std::int64_t powerOfTen(int exponent)
{
    std::int64_t result = 1;
    for (int i = 0; i < exponent; ++i)
        result *= 10;
    return result;
}

// Rounds half to even, as the component model does when a number loses its fraction.
std::int64_t divideRounded(std::int64_t value, std::int64_t divisor)
{
    // Division truncates toward zero, so rounding moves away from zero. With divisor 10000, 25000
    // is a tie at the even 2 and stays 2, while 35000 is a tie at 3 and becomes 4. The direction
    // comes from value, because the quotient of -7500 is 0 and has lost the sign.
    std::int64_t quotient = value / divisor;
    const std::int64_t twiceRemainder = 2 * std::abs(value % divisor);
    if (twiceRemainder > divisor || (twiceRemainder == divisor && quotient % 2 != 0))
        quotient += value < 0 ? -1 : 1;
    return quotient;
}

std::optional<std::int64_t> roundedToInt64(double value)
{
    const double rounded = std::nearbyint(value); // the default mode rounds half to even
    // The negated test also rejects NaN, for which both comparisons are false. The upper bound is
    // exclusive since 2^63 itself does not fit.
    if (!(rounded >= -0x1p63 && rounded < 0x1p63))
        return std::nullopt;
    return static_cast<std::int64_t>(rounded);
}

// Passes a failed conversion on and refuses values outside T: 40000 is nullopt as a 16-bit number
// but converts to 32 bits.
template <typename T> std::optional<T> narrowed(std::optional<std::int64_t> value)
{
    if (!value || *value < std::numeric_limits<T>::min() || *value > std::numeric_limits<T>::max())
        return std::nullopt;
    return static_cast<T>(*value);
}

// The English words are tried first, in any case and in any locale; then a number decides, so "0"
// is false and "7" is true. Other text is nullopt.
std::optional<bool> booleanFromText(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (trimmed.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    if (const auto number = DecimalNumber::parse(trimmed, QLocale::system()))
        return !number->isZero();
    return std::nullopt;
}

} // namespace

// The first alternative, monostate, is what a default-made variant holds, which makes the value
// Empty.
Variant::Variant() = default;

Variant Variant::null()
{
    Variant value;
    value.m_value = NullValue{};
    return value;
}

Variant::Variant(std::int16_t value) : m_value(value) {}
Variant::Variant(std::int32_t value) : m_value(value) {}
Variant::Variant(::Currency value) : m_value(value) {}
Variant::Variant(const QDateTime& value) : m_value(value) {}
Variant::Variant(const QString& value) : m_value(value) {}
// Without this overload a string literal would pick the bool constructor, as pointer to bool is a
// built-in conversion and QString is not.
Variant::Variant(const char* value) : m_value(QString::fromUtf8(value)) {}
Variant::Variant(bool value) : m_value(value) {}
Variant::Variant(ObjectRef value) : m_value(std::move(value)) {}

Variant::Kind Variant::kind() const
{
    // The cast relies on Kind and the alternatives having the same order; a new kind must go to
    // the same place in both.
    return static_cast<Kind>(m_value.index());
}

bool Variant::isEmpty() const
{
    return kind() == Kind::Empty;
}

bool Variant::isNull() const
{
    return kind() == Kind::Null;
}

// The value as a count of 10^-decimals units, for the integer kinds (0) and currency (4).
std::optional<std::int64_t> Variant::toScaled(int decimals) const
{
    // The currency branch divides by 10^4 / unit, so decimals must lie between 0 and 4; beyond
    // that the divisor would be 0. Currency 25000 gives 2 at 0 decimals and stays 25000 at 4.
    const std::int64_t unit = powerOfTen(decimals);
    return std::visit(
        [&](const auto& value) -> std::optional<std::int64_t> {
            using T = std::decay_t<decltype(value)>;
            // Empty counts as zero, while Null and objects fall through to the last branch and
            // give nullopt.
            if constexpr (std::is_same_v<T, std::monostate>)
                return 0;
            else if constexpr (std::is_same_v<T, std::int16_t> || std::is_same_v<T, std::int32_t>)
                return value * unit;
            else if constexpr (std::is_same_v<T, bool>)
                return value ? TrueNumber * unit : 0;
            else if constexpr (std::is_same_v<T, ::Currency>)
                return divideRounded(value.tenThousandths, powerOfTen(CurrencyDecimals) / unit);
            else if constexpr (std::is_same_v<T, QDateTime>) {
                // The serial is scaled before rounding: 1.5 gives 15000 at 4 decimals and 2 at 0.
                const auto serial = DateSerial::fromDateTime(value);
                return serial ? roundedToInt64(*serial * double(unit)) : std::nullopt;
            } else if constexpr (std::is_same_v<T, QString>) {
                const auto number = DecimalNumber::parse(value, QLocale::system());
                return number ? number->scaled(decimals) : std::nullopt;
            } else
                return std::nullopt;
        },
        m_value);
}

std::optional<double> Variant::toDateSerial() const
{
    if (const auto* date = std::get_if<QDateTime>(&m_value))
        return DateSerial::fromDateTime(*date);
    // Text is read as a date here and not as a number, so it must not reach toScaled below.
    if (const auto* text = std::get_if<QString>(&m_value)) {
        const auto date = DateSerial::fromText(*text);
        return date ? DateSerial::fromDateTime(*date) : std::nullopt;
    }
    // The other kinds pass through ten-thousandths, which keeps the fraction of a currency: 15000
    // becomes 1.5, and a Long of 2 becomes 2.0.
    const auto units = toScaled(CurrencyDecimals);
    if (!units)
        return std::nullopt;
    return double(*units) / double(powerOfTen(CurrencyDecimals));
}

std::optional<std::int16_t> Variant::toInteger() const
{
    return narrowed<std::int16_t>(toScaled(0));
}

std::optional<std::int32_t> Variant::toLong() const
{
    return narrowed<std::int32_t>(toScaled(0));
}

std::optional<::Currency> Variant::toCurrency() const
{
    // Integers cannot overflow here: the largest Long times 10000 is about 2.1 × 10^13, well
    // within 64 bits.
    const auto units = toScaled(CurrencyDecimals);
    if (!units)
        return std::nullopt;
    return ::Currency{*units};
}

std::optional<QDateTime> Variant::toDate() const
{
    // A stored date is handed back unchanged, but only if it has a serial number; otherwise the
    // conversion fails as the others do.
    if (const auto* date = std::get_if<QDateTime>(&m_value))
        return DateSerial::fromDateTime(*date) ? std::optional(*date) : std::nullopt;
    const auto serial = toDateSerial();
    return serial ? DateSerial::toDateTime(*serial) : std::nullopt;
}

std::optional<QString> Variant::toText() const
{
    return std::visit(
        [](const auto& value) -> std::optional<QString> {
            using T = std::decay_t<decltype(value)>;
            // Empty becomes an empty text, whereas Null and objects have no text at all and give
            // nullopt.
            if constexpr (std::is_same_v<T, std::monostate>)
                return QString();
            else if constexpr (std::is_same_v<T, std::int16_t> || std::is_same_v<T, std::int32_t>)
                return QString::number(value);
            else if constexpr (std::is_same_v<T, bool>)
                return value ? QStringLiteral("True") : QStringLiteral("False");
            else if constexpr (std::is_same_v<T, ::Currency>)
                return formatScaled(value.tenThousandths, CurrencyDecimals, QLocale::system());
            else if constexpr (std::is_same_v<T, QDateTime>) {
                return DateSerial::fromDateTime(value) ? std::optional(DateSerial::toText(value))
                                                       : std::nullopt;
            } else if constexpr (std::is_same_v<T, QString>)
                return value;
            else
                return std::nullopt;
        },
        m_value);
}

std::optional<bool> Variant::toBoolean() const
{
    if (const auto* value = std::get_if<bool>(&m_value))
        return *value;
    if (const auto* text = std::get_if<QString>(&m_value))
        return booleanFromText(*text);
    if (const auto* date = std::get_if<QDateTime>(&m_value)) {
        // The serial is compared unrounded, so a date whose serial is only a fraction is still
        // true.
        const auto serial = DateSerial::fromDateTime(*date);
        return serial ? std::optional(*serial != 0) : std::nullopt;
    }
    // Asks for four decimals so that small amounts stay true: currency 4000 (0.4) would round to 0
    // in whole units.
    const auto units = toScaled(CurrencyDecimals);
    return units ? std::optional(*units != 0) : std::nullopt;
}

// No conversion takes place; a value of another kind gives the same null as an empty reference, so
// kind() is needed to tell them apart.
ObjectRef Variant::toObject() const
{
    if (const auto* object = std::get_if<ObjectRef>(&m_value))
        return *object;
    return nullptr;
}
