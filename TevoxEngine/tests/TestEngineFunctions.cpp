#include "ComError.h"
#include "RecordingNames.h"
#include "basTevoxEngineFunctions.h"

#include <QTest>

using basTevoxEngineFunctions::GetXMLValue;

class TestEngineFunctions : public QObject
{
    Q_OBJECT

private slots:
    void getXmlValue_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("expected");
        QTest::newRow("value") << "<a><epgid>42</epgid></a>"
                               << "epgid"
                               << "42";
        QTest::newRow("empty element") << "<info1></info1>"
                                       << "info1"
                                       << "";
        QTest::newRow("first occurrence wins") << "<x>1</x><x>2</x>"
                                               << "x"
                                               << "1";
        QTest::newRow("raw references kept") << "<t>A &amp; B</t>"
                                             << "t"
                                             << "A &amp; B";
        QTest::newRow("absent element is empty") << "<neutrino></neutrino>"
                                                 << "onidsid"
                                                 << "";
        QTest::newRow("case-sensitive marks") << "<EPGID>1</EPGID>"
                                              << "epgid"
                                              << "";
    }
    void getXmlValue()
    {
        QFETCH(QString, text);
        QFETCH(QString, tag);
        QFETCH(QString, expected);
        QCOMPARE(GetXMLValue(text, tag), expected);
    }

    void getXmlValueRejectsBrokenElements_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("no closing mark") << "<videopid>101";
        QTest::newRow("closing before opening") << "</videopid>101<videopid>";
        QTest::newRow("closing alone") << "101</videopid>";
    }
    void getXmlValueRejectsBrokenElements()
    {
        QFETCH(QString, text);
        QVERIFY_THROWS_EXCEPTION(ComError, GetXMLValue(text, "videopid"));
    }

    void cleanFileName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("kept") << "Nachrichten (Kanal Eins) (27Dez2000 2015).m2p"
                              << "Nachrichten (Kanal Eins) (27Dez2000 2015).m2p";
        QTest::newRow("umlauts and signs dropped")
            << QString::fromUtf8("Tagesschau: Müller & Söhne_1-2, ß/\\?*")
            << "Tagesschau Mller  Shne12 ";
        QTest::newRow("path separators dropped") << "../../etc/passwd"
                                                 << "....etcpasswd";
    }
    void cleanFileName()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(RecordingNames::CleanFileName(name), expected);
    }

    void namesUseTheLocalesMonth()
    {
        const QDateTime when(QDate(2000, 12, 27), QTime(20, 15, 59));
        QCOMPARE(RecordingNames::timeStamp(when), "27Dez2000 2015");
        QCOMPARE(RecordingNames::baseName("Nachrichten", "Kanal Eins", when) + ").m2p",
                 "Nachrichten (Kanal Eins) (27Dez2000 2015).m2p");
        QCOMPARE(RecordingNames::timeStamp(QDateTime(QDate(2001, 3, 5), QTime(7, 5))),
                 QString::fromUtf8("05Mär2001 0705"));
    }

    void freeBaseNameSkipsTakenNames()
    {
        const QStringList taken{"/g/T (C) (01Jan2001 0000).log",
                                "/g/T (C) (01Jan2001 0000) (2).txt"};
        const auto exists = [&](const QString& path) { return taken.contains(path); };
        QCOMPARE(RecordingNames::freeBaseName("/g/", "T (C) (01Jan2001 0000", {").m2p", ").log"},
                                              exists),
                 "T (C) (01Jan2001 0000) (2");
        QCOMPARE(RecordingNames::freeBaseName("/g/", "T (C) (01Jan2001 0000", {").txt", ").log"},
                                              exists),
                 "T (C) (01Jan2001 0000) (3");
        QCOMPARE(RecordingNames::freeBaseName("/g/", "U (C) (01Jan2001 0000", {").log"}, exists),
                 "U (C) (01Jan2001 0000");
    }
};

QTEST_GUILESS_MAIN(TestEngineFunctions)
#include "TestEngineFunctions.moc"
