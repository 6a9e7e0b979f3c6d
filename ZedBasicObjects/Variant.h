#pragma once

#include "TevoxBObj10Export.h"

#include "ComObject.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>
#include <variant>

// A signed 64-bit count of ten-thousandths.
struct Currency
{
    std::int64_t tenThousandths = 0;
    friend bool operator==(Currency, Currency) = default;
};

// A tagged value of the component model's variant kinds.
class TEVOXBOBJ10_EXPORT Variant
{
public:
    enum class Kind
    {
        Empty,
        Null,
        Integer,
        Long,
        Currency,
        Date,
        Text,
        Boolean,
        Object
    };

    Variant(); // Empty
    static Variant null();
    Variant(std::int16_t value);
    Variant(std::int32_t value);
    Variant(::Currency value);
    Variant(const QDateTime& value);
    Variant(const QString& value);
    Variant(const char* value);
    Variant(bool value);
    Variant(ObjectRef value);

    Kind kind() const;
    bool isEmpty() const;
    bool isNull() const;

    // Conversions follow the component model's rules; nullopt when the value cannot be
    // converted (not a number, out of range, wrong kind). Texts are parsed in the process locale.
    std::optional<std::int16_t> toInteger() const;
    std::optional<std::int32_t> toLong() const;
    std::optional<::Currency> toCurrency() const;
    std::optional<QDateTime> toDate() const;
    std::optional<QString> toText() const;
    std::optional<bool> toBoolean() const;
    ObjectRef toObject() const; // null when the value is no object

    // Same kind and same value.
    friend bool operator==(const Variant&, const Variant&) = default;

private:
    struct NullValue
    {
        friend bool operator==(NullValue, NullValue) = default;
    };

    std::optional<std::int64_t> toScaled(int decimals) const;
    std::optional<double> toDateSerial() const;

    // The alternatives stand in the order of Kind.
    std::variant<std::monostate, NullValue, std::int16_t, std::int32_t, ::Currency, QDateTime,
                 QString, bool, ObjectRef>
        m_value;
};
