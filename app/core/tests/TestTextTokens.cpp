/*
 * Runs nTokenCount, sToken, bIsBlank and bIsValidDate through one shared table of inputs and
 * expected results. A row names its function as text; the test body picks the call by that name
 * and turns the result into a string, so counts, fields and truth values fit one expected column.
 * The delimiter is compared after the call as well, because the token functions can change the one
 * they are given.
 */
#include "ZedBasicObjects/Variant.h"
#include "app/core/settings/TextTokens.h"

#include <QDateTime>
#include <QTest>

// Lets a Variant travel as a cell of the test table, which Qt stores by metatype.
Q_DECLARE_METATYPE(Variant)

namespace {

// Midnight at the start of the day, so that the date rows differ by the day alone.
Variant date(int year, int month, int day)
{
    return Variant(QDateTime(QDate(year, month, day), QTime(0, 0)));
}

} // namespace

class TestTextTokens : public QObject
{
    Q_OBJECT

private slots:
    void textFunctions_data()
    {
        QTest::addColumn<QString>("function");
        QTest::addColumn<Variant>("value");
        QTest::addColumn<int>("index"); // sToken only
        QTest::addColumn<QString>("delimiter");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("delimiterAfter");

        const QString semicolon = QStringLiteral(";");
        const QString lineFeed = QStringLiteral("\n");
        const Variant threeFields("a;b;c");
        // Streams the cells in the order in which the columns were added above. QTest matches them
        // by position and checks the type, so a new column needs a change in both places.
        const auto row = [](const char* name, const char* function, const Variant& value, int index,
                            const QString& delimiter, const QString& expected,
                            const QString& delimiterAfter) {
            QTest::newRow(name) << QString::fromLatin1(function) << value << index << delimiter
                                << expected << delimiterAfter;
        };

        row("count: two lines", "nTokenCount", Variant("Name: dbox\nVersion: 1.6"), 0, lineFeed,
            "2", lineFeed);
        row("count: empty text", "nTokenCount", Variant(""), 0, lineFeed, "0", lineFeed);
        row("count: blanks only", "nTokenCount", Variant("   "), 0, semicolon, "0", semicolon);
        // An empty delimiter is replaced by a semicolon, and the caller sees it: "a;b;c" counts 3
        // and the delimiter reads ";" afterwards. The next row shows the same replacement for a
        // null value, whose count is 0.
        row("count: empty delimiter", "nTokenCount", threeFields, 0, "", "3", semicolon);
        row("count: null, empty delimiter", "nTokenCount", Variant::null(), 0, "", "0", semicolon);
        row("count: number", "nTokenCount", Variant(std::int16_t(5)), 0, semicolon, "1", semicolon);
        row("count: two-character delimiter", "nTokenCount", Variant("a\r\nb\r\nc"), 0, "\r\n", "3",
            "\r\n");
        // The first search starts at the delimiter's length, so a leading "||" is not counted.
        row("count: leading long delimiter", "nTokenCount", Variant("||a||b"), 0, "||", "2", "||");

        row("token: second field", "sToken", threeFields, 2, semicolon, "b", semicolon);
        row("token: first field", "sToken", threeFields, 1, semicolon, "a", semicolon);
        row("token: last field", "sToken", threeFields, 3, semicolon, "c", semicolon);
        row("token: beyond the last", "sToken", threeFields, 5, semicolon, "", semicolon);
        // Index 0 asks for the whole text, trimmed at both ends but with its delimiters kept.
        row("token: index 0 is everything", "sToken", Variant("  a;b;c "), 0, semicolon, "a;b;c",
            semicolon);
        // A negative index gives the text from that field to the end: -2 on "a;b;c" gives "b;c",
        // not just "b".
        row("token: negative index is the rest", "sToken", threeFields, -2, semicolon, "b;c",
            semicolon);
        row("token: blanks around fields", "sToken", Variant(" a ;  b  ; c "), 2, semicolon, "b",
            semicolon);
        row("token: empty delimiter", "sToken", Variant("x;y"), 2, "", "y", semicolon);
        // Here sToken differs from nTokenCount: for a null value the empty delimiter stays empty,
        // while the row before, with a text, gets the semicolon.
        row("token: null keeps the delimiter", "sToken", Variant::null(), 1, "", "", "");
        row("token: line of an info text", "sToken", Variant("Name: dbox\r\nVersion: 1.6"), 2,
            "\r\n", "Version: 1.6", "\r\n");
        row("token: empty field", "sToken", Variant("a;;c"), 2, semicolon, "", semicolon);

        row("blank: three blanks", "bIsBlank", Variant("   "), 0, "", "true", "");
        row("blank: leading blank and text", "bIsBlank", Variant(" x"), 0, "", "false", "");
        row("blank: empty", "bIsBlank", Variant(), 0, "", "true", "");
        row("blank: null", "bIsBlank", Variant::null(), 0, "", "true", "");
        // Blank is not a matter of text alone: a number is blank at 0, a truth value at false, an
        // object when its reference is empty.
        row("blank: number 0", "bIsBlank", Variant(std::int16_t(0)), 0, "", "true", "");
        row("blank: number 5", "bIsBlank", Variant(std::int16_t(5)), 0, "", "false", "");
        row("blank: long 0", "bIsBlank", Variant(std::int32_t(0)), 0, "", "true", "");
        row("blank: currency", "bIsBlank", Variant(Currency{1}), 0, "", "false", "");
        row("blank: false", "bIsBlank", Variant(false), 0, "", "true", "");
        row("blank: true", "bIsBlank", Variant(true), 0, "", "false", "");
        // A date can be blank too: the last day of 1899 counts as blank, a day in 2003 does not.
        row("blank: date in 1899", "bIsBlank", date(1899, 12, 31), 0, "", "true", "");
        row("blank: date in 2003", "bIsBlank", date(2003, 12, 24), 0, "", "false", "");
        row("blank: object", "bIsBlank", Variant(ObjectRef()), 0, "", "true", "");

        row("date: a date", "bIsValidDate", date(1900, 1, 1), 0, "", "true", "");
        // A real calendar day, yet refused: the row above shows 1 January 1900 accepted.
        row("date: before 1900", "bIsValidDate", date(1899, 12, 30), 0, "", "false", "");
        row("date: text in the locale's form", "bIsValidDate", Variant("24.12.2003"), 0, "", "true",
            "");
        row("date: text no date", "bIsValidDate", Variant("abc"), 0, "", "false", "");
        row("date: a number is no date", "bIsValidDate", Variant(std::int32_t(37979)), 0, "",
            "false", "");
        row("date: empty", "bIsValidDate", Variant(), 0, "", "false", "");
    }

    void textFunctions()
    {
        QFETCH(QString, function);
        QFETCH(Variant, value);
        QFETCH(int, index);
        QFETCH(QString, delimiter);
        QFETCH(QString, expected);
        QFETCH(QString, delimiterAfter);

        const auto truth = [](bool b) {
            return b ? QStringLiteral("true") : QStringLiteral("false");
        };
        QString result;
        // The last branch takes each name not matched before it, so rows for a further function
        // need a branch of their own above it.
        if (function == "nTokenCount")
            result = QString::number(nTokenCount(value, delimiter));
        else if (function == "sToken")
            result = sToken(value, std::int16_t(index), delimiter);
        else if (function == "bIsBlank")
            result = truth(bIsBlank(value));
        else
            result = truth(bIsValidDate(value));
        QCOMPARE(result, expected);
        // The call above got this very variable, so a delimiter filled in by the function shows up
        // here.
        QCOMPARE(delimiter, delimiterAfter);
    }
};

QTEST_GUILESS_MAIN(TestTextTokens)
#include "TestTextTokens.moc"
