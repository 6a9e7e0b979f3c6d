/*
 * Checks the functions that turn the receiver's texts into values and names: reading elements from
 * a command, decoding and cleaning titles, building and numbering file names, reading the
 * receiver's clock and making a text fit one message line. They are called directly with tables of
 * inputs, without an engine or a receiver, and the search for a free name gets its list of taken
 * files as a function. The expected month names are German, so the naming tests need to run under
 * a German locale.
 */
#include "TevoxEngine/ReceiverCommand.h"
#include "TevoxEngine/ReceiverDateTime.h"
#include "TevoxEngine/ReceiverText.h"
#include "TevoxEngine/RecordingNames.h"
#include "TevoxEngine/basTevoxEngineFunctions.h"
#include "ZedBasicObjects/ComError.h"

#include <QTest>

#include <clocale>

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
        // An empty element and a missing one, further down, give the same empty string, so a
        // caller cannot tell them apart.
        QTest::newRow("empty element") << "<info1></info1>"
                                       << "info1"
                                       << "";
        QTest::newRow("first occurrence wins") << "<x>1</x><x>2</x>"
                                               << "x"
                                               << "1";
        // The value comes back undecoded; references are resolved later, on the way to the
        // programme's title and channel.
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
        // Only a lone mark or marks in the wrong order are an error. When both are missing, the
        // element is simply absent and no exception is thrown.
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
        // Letters, digits, spaces, dots and parentheses pass, which is all a finished recording
        // name is made of.
        QTest::newRow("kept") << "Nachrichten (Kanal Eins) (27Dez2000 2015).m2p"
                              << "Nachrichten (Kanal Eins) (27Dez2000 2015).m2p";
        // Dropped signs leave no substitute: the "&" goes but the spaces on both sides stay, which
        // gives two in a row, and the one before "ß" stays at the end. CleanFileName() alone does
        // not spell umlauts in ASCII.
        QTest::newRow("umlauts and signs dropped")
            << QString::fromUtf8("Tagesschau: Müller & Söhne_1-2, ß/\\?*")
            << "Tagesschau Mller  Shne12 ";
        // The dots may stay, because without a slash they cannot lead out of the folder.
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
        // The 59 seconds are cut off, not rounded up: the stamp says 2015 and not 2016.
        const QDateTime when(QDate(2000, 12, 27), QTime(20, 15, 59));
        QCOMPARE(RecordingNames::timeStamp(when), "27Dez2000 2015");
        // The base name ends inside the last parenthesis; the ending supplies the closing one.
        QCOMPARE(RecordingNames::baseName("Nachrichten", "Kanal Eins", when) + ").m2p",
                 "Nachrichten (Kanal Eins) (27Dez2000 2015).m2p");
        // glibc's "Mär" is spelled as names spell umlauts.
        QCOMPARE(RecordingNames::timeStamp(QDateTime(QDate(2001, 3, 5), QTime(7, 5))),
                 "05Maer2001 0705");
    }

    // From the receiver's command to the file name: references decoded, letters spelled in ASCII,
    // then cleaned; the published title keeps its letters.
    void namesFromTheCommand_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("published");
        QTest::addColumn<QString>("named");
        QTest::newRow("entities") << "Grey&apos;s Anatomy &amp; Co &lt;1&gt; &quot;x&quot;"
                                  << "Grey's Anatomy & Co <1> \"x\""
                                  << "Greys Anatomy  Co 1 x";
        QTest::newRow("numeric references") << "M&#246;rder &#xE4;&#X2014;&#65;"
                                            << QString::fromUtf8("Mörder ä—A") << "Moerder aeA";
        // The text is gone through once: "&amp;lt;" becomes "&lt;" and not "<". Cleaning then
        // removes the signs and leaves "lt 65".
        QTest::newRow("decoded once") << "&amp;lt; &amp;#65;"
                                      << "&lt; &#65;"
                                      << "lt 65";
        // What is no valid reference stays as written: an unknown name, code 0, a surrogate, an
        // empty one, and 1114112, which is 0x110000 and so one above the last Unicode code point.
        QTest::newRow("not references") << "A & B &nbsp; &#0; &#xD800; &#1114112; &;"
                                        << "A & B &nbsp; &#0; &#xD800; &#1114112; &;"
                                        << "A  B nbsp 0 xD800 1114112 ";
        QTest::newRow("umlauts") << QString::fromUtf8("Mörderische Kälte: Übel, Öde, Äther, Fuß")
                                 << QString::fromUtf8("Mörderische Kälte: Übel, Öde, Äther, Fuß")
                                 << "Moerderische Kaelte Uebel Oede Aether Fuss";
        // An "o" followed by a combining diaeresis must be named like "ö"; with the mark merely
        // dropped the name would be "Morder". The published title keeps its two characters.
        QTest::newRow("decomposed umlaut")
            << QString::fromUtf8("Mo\u0308rder") << QString::fromUtf8("Mo\u0308rder") << "Moerder";
        // Accents come off letters that can be split into letter and mark. "Ł" and "Ø" cannot be
        // split that way and are dropped whole, so "Łódź" becomes "odz".
        QTest::newRow("other diacritics")
            << QString::fromUtf8("Café Élan, Señor Łódź Øre")
            << QString::fromUtf8("Café Élan, Señor Łódź Øre") << "Cafe Elan Senor odz re";
        QTest::newRow("empty title") << ""
                                     << ""
                                     << "Aufnahme";
        // A single space is all that cleaning leaves here, and that counts as empty too, so the
        // substitute name is used.
        QTest::newRow("nothing left")
            << QString::fromUtf8("日本 !?") << QString::fromUtf8("日本 !?") << "Aufnahme";
    }
    void namesFromTheCommand()
    {
        QFETCH(QString, title);
        QFETCH(QString, published);
        QFETCH(QString, named);
        // References are decoded in the channel and in the attribute as well: "&#49;02" is 102.
        // The elements left out of this short command do not stop it from being read.
        const Programme values = ReceiverCommand::programmeOf(
            "<channelname>Sat&#46;1 &amp; Fr&#252;h</channelname><epgtitle>" + title +
            "</epgtitle><videopid>0</videopid><audiopids selected=\"&#49;02\">");
        QCOMPARE(values.epgTitle, published);
        QCOMPARE(values.channelName, QString::fromUtf8("Sat.1 & Früh"));
        QCOMPARE(values.audioPids, QList<int>{102});
        const QDateTime march(QDate(2026, 3, 15), QTime(20, 15));
        // The channel goes through the same spelling and cleaning, and the dropped "&" again
        // leaves two spaces.
        QCOMPARE(RecordingNames::baseName(values.epgTitle, values.channelName, march),
                 named + " (Sat.1  Frueh) (15Maer2026 2015");
    }

    // Every file of a recording fits the file system, suffixes and parts included; the title
    // alone is shortened, at a character boundary.
    void longTitlesFit_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("kept");
        // 189 letters are what remains: 2 for " (", 30 for the channel and 18 for ") (15Maer2026
        // 2015" make a base name of 239 bytes.
        QTest::newRow("250 letters") << QString(250, u'x') << QString(189, u'x');
        // Shortening comes after the spelling in ASCII: 95 times "ae" is 190 letters, cut to 189,
        // so the last one is a lone "a".
        QTest::newRow("1000 umlauts")
            << QString(1000, u'ä') << QString("ae").repeated(95).left(189);
        QTest::newRow("short") << "Tagesschau"
                               << "Tagesschau";
    }
    void longTitlesFit()
    {
        QFETCH(QString, title);
        QFETCH(QString, kept);
        const QString base = RecordingNames::baseName(title, QString(30, u'K'),
                                                      QDateTime(QDate(2026, 3, 15), QTime(20, 15)));
        QCOMPARE(base, kept + " (" + QString(30, u'K') + ") (15Maer2026 2015");
        // The worst case adds 6 bytes for a three-digit counter and 10 for a three-digit part with
        // its ending: 239 + 6 + 10 = 255.
        const QString longest = base + ") (999" + ")[999].m2p";
        QVERIFY2(longest.toUtf8().size() <= RecordingNames::MaxNameBytes,
                 qPrintable(QString::number(longest.toUtf8().size())));
    }

    void numberedPath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        // The number goes in front of the ending, so the file keeps its type.
        QTest::newRow("ending") << "/g/T (C) (01Jan2001 0000).log"
                                << "/g/T (C) (01Jan2001 0000) (3).log";
        // Only a dot in the file name itself starts an ending; one in a folder name must not draw
        // the number into the path.
        QTest::newRow("dot in a folder") << "/g.d/name"
                                         << "/g.d/name (3)";
    }
    void numberedPath()
    {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        QCOMPARE(RecordingNames::numberedPath(path, 3), expected);
    }

    // The receiver's fixed formats, read alike in every locale.
    void receiverClock_data()
    {
        QTest::addColumn<QByteArray>("locale");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QDateTime>("expected");
        const QDateTime evening(QDate(2002, 1, 11), QTime(20, 34, 24));
        // The same answer has to give the same time whatever the locale calls its months or
        // however it writes dates.
        for (const QByteArray locale : {"C.UTF-8", "C", "en_US.UTF-8", "de_DE.UTF-8"}) {
            QTest::addRow("%s", locale.constData()) << locale << "11.01.2002\n"
                                                    << "20:34:24\n"
                                                    << evening;
        }
        QTest::newRow("midnight") << QByteArray("C.UTF-8") << "31.12.2009\n"
                                  << "00:00:00\n"
                                  << QDateTime(QDate(2009, 12, 31), QTime(0, 0));
        // The two answers are recognised by their form and not by the order in which they were
        // asked for.
        QTest::newRow("answers swapped (2002 firmware)") << QByteArray("C.UTF-8") << "20:34:24\n"
                                                         << "11.01.2002\n"
                                                         << evening;
        QTest::newRow("no date") << QByteArray("C.UTF-8") << "error"
                                 << "20:34:24\n"
                                 << QDateTime();
        // Well formed but not in the calendar: it is refused and not carried over into March.
        QTest::newRow("impossible day") << QByteArray("C.UTF-8") << "31.02.2002\n"
                                        << "20:34:24\n"
                                        << QDateTime();
    }
    void receiverClock()
    {
        QFETCH(QByteArray, locale);
        QFETCH(QString, date);
        QFETCH(QString, time);
        QFETCH(QDateTime, expected);
        // Copied before the switch, since setlocale() may reuse the memory of the text it
        // returned.
        const QByteArray previous = std::setlocale(LC_ALL, nullptr);
        QVERIFY(std::setlocale(LC_ALL, locale.constData()));
        const auto value = ReceiverDateTime::parse(date, time);
        // Restored ahead of the comparison, which would otherwise leave the function with the
        // foreign locale still set.
        std::setlocale(LC_ALL, previous.constData());
        // A refused answer and an invalid time look alike here, so the rows can use QDateTime()
        // for "no value".
        QCOMPARE(value.value_or(QDateTime()), expected);
    }

    void oneLine_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // CR and LF are replaced one by one, hence two question marks. A title can so not begin a
        // line of its own that looks like a message with a date.
        QTest::newRow("line break") << "Titel\r\n01.01.2026 00:00:00 falsch"
                                    << "Titel??01.01.2026 00:00:00 falsch";
        // The length of 9 is given because the text contains a NUL, at which it would otherwise
        // end. Escape, NUL and DEL are replaced, the harmless "[2J" stays.
        QTest::newRow("escape and NUL") << QString::fromUtf8("a\x1b[2Jb\0c\x7f", 9) << "a?[2Jb?c?";
        // U+0085 and U+2028 also count as line breaks in Unicode, though they are not ASCII
        // control characters.
        QTest::newRow("C1 and separators") << QString::fromUtf8("x\u0085y\u2028z") << "x?y?z";
        QTest::newRow("letters stay")
            << QString::fromUtf8("Kälte – 日本") << QString::fromUtf8("Kälte – 日本");
    }
    void oneLine()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(ReceiverText::oneLine(text), expected);
    }

    void freeBaseNameSkipsTakenNames()
    {
        // The plain name is taken by a log and number 2 by a text, so the result depends on which
        // endings are asked about.
        const QStringList taken{"/g/T (C) (01Jan2001 0000).log",
                                "/g/T (C) (01Jan2001 0000) (2).txt"};
        const auto exists = [&](const QString& path) { return taken.contains(path); };
        // The log blocks the plain name. Number 2 is free, because its text file is not among the
        // endings asked for; counting starts at 2.
        QCOMPARE(RecordingNames::freeBaseName("/g/", "T (C) (01Jan2001 0000", {").m2p", ").log"},
                                              exists),
                 "T (C) (01Jan2001 0000) (2");
        // With ").txt" among the endings number 2 is blocked as well, and the search goes on to 3.
        QCOMPARE(RecordingNames::freeBaseName("/g/", "T (C) (01Jan2001 0000", {").txt", ").log"},
                                              exists),
                 "T (C) (01Jan2001 0000) (3");
        // A free name is returned without a number.
        QCOMPARE(RecordingNames::freeBaseName("/g/", "U (C) (01Jan2001 0000", {").log"}, exists),
                 "U (C) (01Jan2001 0000");
    }
};

QTEST_GUILESS_MAIN(TestEngineFunctions)
#include "TestEngineFunctions.moc"
