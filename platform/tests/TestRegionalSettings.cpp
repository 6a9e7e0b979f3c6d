/*
 * Checks the date and time texts of RegionalSettings and its parser under the German C locale. The
 * locale is set once, before the tests, and if it is not installed the whole class is skipped.
 */
#include "platform/RegionalSettings.h"

#include <QTest>

#include <clocale>

class TestRegionalSettings : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
            QSKIP("the German locale is not installed");
    }

    void germanTexts()
    {
        const QDateTime when(QDate(2000, 12, 27), QTime(20, 15, 7));
        QCOMPARE(RegionalSettings::shortDate(when), "27.12.2000");
        QCOMPARE(RegionalSettings::longTime(when), "20:15:07");
        QCOMPARE(RegionalSettings::abbreviatedMonthName(when), "Dez");
    }

    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("expected");
        QTest::newRow("receiver answers") << "11.01.2002 20:34:24\n"
                                          << QDateTime(QDate(2002, 1, 11), QTime(20, 34, 24));
        QTest::newRow("midnight") << "31.12.2009 00:00:00"
                                  << QDateTime(QDate(2009, 12, 31), QTime(0, 0, 0));
        // Day comes before month, so this is 1 February, and a missing time means midnight.
        QTest::newRow("date alone") << "01.02.2003" << QDateTime(QDate(2003, 2, 1), QTime(0, 0));
        QTest::newRow("not a date") << "error error" << QDateTime();
        QTest::newRow("no such day") << "31.02.2003 10:00:00" << QDateTime();
        QTest::newRow("empty") << "" << QDateTime();
    }
    void parse()
    {
        QFETCH(QString, text);
        QFETCH(QDateTime, expected);
        // A refused text yields no value, which becomes an invalid QDateTime here and so matches
        // the rows that expect one.
        QCOMPARE(RegionalSettings::parseDateTime(text).value_or(QDateTime()), expected);
    }
};

QTEST_GUILESS_MAIN(TestRegionalSettings)
#include "TestRegionalSettings.moc"
