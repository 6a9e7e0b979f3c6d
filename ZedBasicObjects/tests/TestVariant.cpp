/*
 * Runs a table of conversions between the kinds of a Variant. Each row holds a value, a target
 * kind and the expected result; conversions() fetches one row at a time, sends the value through
 * converted() and compares. A conversion that yields nothing becomes the Null variant, so a
 * refusal is an ordinary expected value and needs no separate test. The expectations are written
 * in German format, so the locale is checked before the rows run.
 */
#include "VariantTestSupport.h"

#include <QtTest>

#include <limits>

// Lets the kind travel through a test column; addColumn() and QFETCH need a declared metatype.
// Variant itself is declared in the support header.
Q_DECLARE_METATYPE(Variant::Kind)

namespace {

// Tests whether the optional holds something, not what it holds: a converted false, 0 or empty
// text stays a value, and only an empty optional becomes Null.
template <typename T> Variant wrapped(const std::optional<T>& value)
{
    return value ? Variant(*value) : Variant::null();
}

// The value converted to the kind, or Null when it does not convert.
Variant converted(const Variant& value, Variant::Kind kind)
{
    switch (kind) {
    case Variant::Kind::Integer:
        return wrapped(value.toInteger());
    case Variant::Kind::Long:
        return wrapped(value.toLong());
    case Variant::Kind::Currency:
        return wrapped(value.toCurrency());
    case Variant::Kind::Date:
        return wrapped(value.toDate());
    case Variant::Kind::Text:
        return wrapped(value.toText());
    case Variant::Kind::Boolean:
        return wrapped(value.toBoolean());
    case Variant::Kind::Object:
        // toObject() gives a reference instead of an optional, so a null reference is what marks
        // the failed conversion here.
        return value.toObject() ? Variant(value.toObject()) : Variant::null();
    default:
        // Empty and Null are no targets. A row that names one ends the whole run instead of
        // failing alone.
        qFatal("no conversion to this kind");
    }
}

// The cast picks the 16-bit constructor, since a plain int such as Variant(5) stands for a Long in
// the table. Keep arguments within -32768 to 32767, or the cast changes them.
Variant integer(int value)
{
    return Variant(static_cast<std::int16_t>(value));
}

// Takes the stored count of ten-thousandths, not the amount: currency(15000) is 1.5.
Variant currency(std::int64_t tenThousandths)
{
    return Variant(Currency{tenThousandths});
}

Variant dateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    return Variant(QDateTime(QDate(year, month, day), QTime(hour, minute, second)));
}

// Expected result of a refused conversion, equal to what wrapped() makes of an empty optional. The
// Null rows also use it as their input.
const Variant fails = Variant::null();

} // namespace

class TestVariant : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { requireGermanLocale(); }
    void conversions_data();
    void conversions();
};

void TestVariant::conversions_data()
{
    using K = Variant::Kind;
    // Rows must stream their cells in this order and with exactly these types, which is why even
    // plain texts and numbers are wrapped in a Variant.
    QTest::addColumn<Variant>("value");
    QTest::addColumn<Variant::Kind>("kind");
    QTest::addColumn<Variant>("expected");

    // Texts are numbers in the German format; fractions round half to even.
    QTest::newRow("text 1,5 as integer") << Variant("1,5") << K::Integer << integer(2);
    QTest::newRow("text 2,5 as integer") << Variant("2,5") << K::Integer << integer(2);
    QTest::newRow("text -2,5 as integer") << Variant("-2,5") << K::Integer << integer(-2);
    QTest::newRow("text 3,5 as long") << Variant("3,5") << K::Long << Variant(4);
    QTest::newRow("text with blanks") << Variant(" 42 ") << K::Integer << integer(42);
    // The point is skipped as a group separator without a check of the group's length: "1.000"
    // gives 1000, and "1.5" in the next row gives 15.
    QTest::newRow("text with group separator") << Variant("1.000") << K::Long << Variant(1000);
    QTest::newRow("text 1.5 is fifteen in German") << Variant("1.5") << K::Long << Variant(15);
    QTest::newRow("text with exponent") << Variant("1E3") << K::Integer << integer(1000);
    QTest::newRow("text integer maximum") << Variant("32767") << K::Integer << integer(32767);
    QTest::newRow("text integer minimum") << Variant("-32768") << K::Integer << integer(-32768);
    QTest::newRow("text above integer") << Variant("32768") << K::Integer << fails;
    // The range is checked after rounding: 32767,5 lies between 32767 and 32768, goes to the even
    // 32768 and is then one too large.
    QTest::newRow("text rounding above integer") << Variant("32767,5") << K::Integer << fails;
    QTest::newRow("text below integer") << Variant("-32769") << K::Integer << fails;
    QTest::newRow("text 70000 as integer") << Variant("70000") << K::Integer << fails;
    QTest::newRow("text 70000 as long") << Variant("70000") << K::Long << Variant(70000);
    QTest::newRow("text above long") << Variant("2147483648") << K::Long << fails;
    QTest::newRow("text not a number") << Variant("abc") << K::Integer << fails;
    QTest::newRow("text empty") << Variant("") << K::Long << fails;
    QTest::newRow("text trailing garbage") << Variant("1,5x") << K::Currency << fails;
    QTest::newRow("text lone separator") << Variant(",") << K::Integer << fails;
    QTest::newRow("text as currency") << Variant("1,5") << K::Currency << currency(15000);
    // Half of the smallest unit: 0,00005 is 0.5 ten-thousandths and goes to 0, while 0,00015 is
    // 1.5 of them and goes to 2.
    QTest::newRow("text currency half rounds to even")
        << Variant("0,00005") << K::Currency << currency(0);
    QTest::newRow("text currency half rounds up to even")
        << Variant("0,00015") << K::Currency << currency(2);
    // The lowest 64-bit count, with the decimal point moved four places. The same digits without
    // the sign are one unit above the maximum, so the next row fails.
    QTest::newRow("text currency minimum") << Variant("-922337203685477,5808") << K::Currency
                                           << currency(std::numeric_limits<std::int64_t>::min());
    QTest::newRow("text above currency") << Variant("922337203685477,5808") << K::Currency << fails;
    QTest::newRow("text huge exponent") << Variant("1E400") << K::Currency << fails;
    // Too small for a double, yet a valid number that rounds to 0; only the huge exponent above is
    // refused.
    QTest::newRow("text tiny exponent") << Variant("1E-400") << K::Long << Variant(0);
    // Anything but zero is true, and nothing is rounded first: 0,4 would be 0 as an integer.
    QTest::newRow("text fraction as boolean") << Variant("0,4") << K::Boolean << Variant(true);
    QTest::newRow("text zero as boolean") << Variant("0") << K::Boolean << Variant(false);
    QTest::newRow("text true as boolean") << Variant("true") << K::Boolean << Variant(true);
    QTest::newRow("text not a boolean") << Variant("abc") << K::Boolean << fails;

    // Numbers as text: plain decimal, the locale's decimal separator for fractions.
    QTest::newRow("integer 1 as text") << integer(1) << K::Text << Variant("1");
    QTest::newRow("integer -5 as text") << integer(-5) << K::Text << Variant("-5");
    QTest::newRow("long as text") << Variant(70000) << K::Text << Variant("70000");
    QTest::newRow("currency as text") << currency(15000) << K::Text << Variant("1,5");
    QTest::newRow("whole currency as text") << currency(-50000) << K::Text << Variant("-5");
    QTest::newRow("smallest currency as text") << currency(1) << K::Text << Variant("0,0001");
    // The word stays English under the German locale.
    QTest::newRow("boolean as text") << Variant(true) << K::Text << Variant("True");
    QTest::newRow("empty as text") << Variant() << K::Text << Variant("");

    // Between the number kinds.
    QTest::newRow("integer as long") << integer(5) << K::Long << Variant(5);
    QTest::newRow("long as integer") << Variant(-5) << K::Integer << integer(-5);
    QTest::newRow("long at integer maximum") << Variant(32767) << K::Integer << integer(32767);
    QTest::newRow("long above integer") << Variant(70000) << K::Integer << fails;
    QTest::newRow("integer as currency") << integer(3) << K::Currency << currency(30000);
    QTest::newRow("currency 2,5 as integer") << currency(25000) << K::Integer << integer(2);
    QTest::newRow("currency 3,5 as integer") << currency(35000) << K::Integer << integer(4);
    QTest::newRow("currency -2,5 as long") << currency(-25000) << K::Long << Variant(-2);
    // About 84 billion as an amount, far above a Long. The low 32 bits of the count are all zero,
    // so narrowing it before the range check would give 0 instead of a failure.
    QTest::newRow("currency above long") << currency(std::int64_t(3) << 48) << K::Long << fails;
    // True counts as -1, hence also -10000 ten-thousandths two rows below.
    QTest::newRow("true as integer") << Variant(true) << K::Integer << integer(-1);
    QTest::newRow("false as long") << Variant(false) << K::Long << Variant(0);
    QTest::newRow("true as currency") << Variant(true) << K::Currency << currency(-10000);
    QTest::newRow("zero as boolean") << integer(0) << K::Boolean << Variant(false);
    QTest::newRow("smallest currency as boolean") << currency(1) << K::Boolean << Variant(true);
    QTest::newRow("empty as integer") << Variant() << K::Integer << integer(0);
    QTest::newRow("empty as boolean") << Variant() << K::Boolean << Variant(false);

    // Date-times: days since 30 Dec 1899, the time of day as fraction.
    QTest::newRow("date as text") << dateTime(2004, 12, 24, 20, 15) << K::Text
                                  << Variant("24.12.2004 20:15:00");
    // A time of midnight is left out of the text, and on day zero the date is left out instead.
    QTest::newRow("midnight as text") << dateTime(2004, 12, 24) << K::Text << Variant("24.12.2004");
    QTest::newRow("day zero as text")
        << dateTime(1899, 12, 30, 8, 30) << K::Text << Variant("08:30:00");
    QTest::newRow("text as date") << Variant("24.12.2004 20:15:00") << K::Date
                                  << dateTime(2004, 12, 24, 20, 15);
    QTest::newRow("text date alone") << Variant("24.12.2004") << K::Date << dateTime(2004, 12, 24);
    QTest::newRow("text time alone")
        << Variant("08:30:00") << K::Date << dateTime(1899, 12, 30, 8, 30);
    QTest::newRow("text impossible date") << Variant("31.02.2004") << K::Date << fails;
    // 11:59 is just under half a day, so the day number is not rounded up.
    QTest::newRow("date as long") << dateTime(2004, 12, 24, 11, 59) << K::Long << Variant(38345);
    // 1 January 1900 is day 2 and 18:00 is 0.75 of a day: 2.75 rounds to 3, and the currency row
    // keeps it as 27500.
    QTest::newRow("date evening as long") << dateTime(1900, 1, 1, 18) << K::Long << Variant(3);
    QTest::newRow("date as currency") << dateTime(1900, 1, 1, 18) << K::Currency << currency(27500);
    QTest::newRow("integer as date") << integer(1) << K::Date << dateTime(1899, 12, 31);
    QTest::newRow("currency as date") << currency(15000) << K::Date << dateTime(1899, 12, 31, 12);
    // The sign applies to the days only; the fraction still runs forward from midnight. -1.5 is
    // day -1, 29 December, at 12:00, not noon of the 28th.
    QTest::newRow("negative currency as date")
        << currency(-15000) << K::Date << dateTime(1899, 12, 29, 12);
    QTest::newRow("empty as date") << Variant() << K::Date << dateTime(1899, 12, 30);
    // Three million days are more than 8200 years, which leads past 9999. The 64-bit factor keeps
    // the product, 30000000000, from overflowing an int.
    QTest::newRow("currency beyond year 9999")
        << currency(std::int64_t(3000000) * 10000) << K::Date << fails;

    // Null and objects convert to nothing but themselves.
    const ObjectRef object = std::make_shared<ComObject>();
    QTest::newRow("null as integer") << fails << K::Integer << fails;
    QTest::newRow("null as text") << fails << K::Text << fails;
    QTest::newRow("null as boolean") << fails << K::Boolean << fails;
    QTest::newRow("null as date") << fails << K::Date << fails;
    QTest::newRow("object as object") << Variant(object) << K::Object << Variant(object);
    QTest::newRow("object as long") << Variant(object) << K::Long << fails;
    QTest::newRow("object as text") << Variant(object) << K::Text << fails;
    QTest::newRow("text as object") << Variant("x") << K::Object << fails;
}

void TestVariant::conversions()
{
    // The names must match the columns set up in conversions_data().
    QFETCH(Variant, value);
    QFETCH(Variant::Kind, kind);
    QFETCH(Variant, expected);
    QCOMPARE(converted(value, kind), expected);
}

QTEST_GUILESS_MAIN(TestVariant)
#include "TestVariant.moc"
