// The readers of today's firmware's answers, on the exact bytes the firmware sends, and on what
// a broken, hostile or foreign server may send instead.
#include "components/ReceiverWeb/BouquetChannelsAnswer.h"
#include "components/ReceiverWeb/BouquetListAnswer.h"
#include "components/ReceiverWeb/BoxInfoAnswer.h"
#include "components/ReceiverWeb/ChannelGuideAnswer.h"
#include "components/ReceiverWeb/ChannelIdAnswer.h"
#include "components/ReceiverWeb/ChannelsModeAnswer.h"
#include "components/ReceiverWeb/EventTextsAnswer.h"
#include "components/ReceiverWeb/ImageVersionAnswer.h"
#include "components/ReceiverWeb/OkAnswer.h"
#include "components/ReceiverWeb/StandbyAnswer.h"

#include <QTest>

namespace {

// What a reader gave, as one text a table can hold: "none" when it took nothing.
template <class Value, class Show> QString shown(const std::optional<Value>& value, Show show)
{
    // "none" means that the reader refused the whole body. That differs from an empty text, which
    // stands for a value that was read and is empty.
    return value ? show(*value) : QStringLiteral("none");
}

template <class Item, class Show>
QString shownList(const std::optional<QList<Item>>& items, Show show)
{
    // An accepted list without items becomes "", a refused one "none"; rows such as "no bouquet in
    // the mode" rely on this difference.
    return shown(items, [&](const QList<Item>& list) {
        QStringList texts;
        for (const Item& item : list)
            texts << show(item);
        return texts.join(u';');
    });
}

QString hex(quint64 id)
{
    return QString::number(id, 16);
}

// Something no firmware sends: a web page, a binary blob with NULs, a lone line end.
void addGarbageRows()
{
    // These rows fill two columns, the body and then the text read, so the calling function must
    // have added exactly these, in this order, before it calls.
    QTest::newRow("empty-looking page") << QByteArray("\n") << "none";
    QTest::newRow("web page") << QByteArray("<html><body>404 : Not Found</body></html>") << "none";
    // The length of 7 is given because the bytes contain NULs; without it the array would be empty
    // and the row would test something else.
    QTest::newRow("binary") << QByteArray("\x00\xff\x01\n\x00\r\n", 7) << "none";
}

// "<count> <name>\n" lines of `count` bouquets, then the result's CRLF.
QByteArray manyBouquets(int count)
{
    // For a count of 2 this gives "1 Bouquet 1\n2 Bouquet 2\n\r\n".
    QByteArray body;
    for (int number = 1; number <= count; ++number)
        body += QByteArray::number(number) + " Bouquet " + QByteArray::number(number) + '\n';
    return body + "\r\n";
}

} // namespace

// The readers turn bytes into values without a network, so no server or event loop is needed. Each
// test writes the value out as one text, with | between fields or ; between list items, and
// compares it with the row's.
class TestTodayAnswers : public QObject
{
    Q_OBJECT

private slots:
    void boxInfo_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("read"); // name|version|year
        // The last word is taken as the version here and stands apart from the name; its leading
        // 2026 also gives the year.
        QTest::newRow("today") << QByteArray("Tuxbox-Neutrino 2026.7.53\n")
                               << "Tuxbox-Neutrino|2026.7.53|2026";
        QTest::newRow("neutrino-images")
            << QByteArray("neutrino 2024.01.1\n") << "neutrino|2024.01.1|2024";
        // 4.0.0 is a version without a year, shown as "-".
        QTest::newRow("DDT") << QByteArray("DDT-Neutrino 4.0.0\n") << "DDT-Neutrino|4.0.0|-";
        QTest::newRow("dBox2, yhttpd") << QByteArray("Neutrino\n") << "Neutrino||-";
        // "NG" is no version, so it stays part of the name and the version is empty.
        QTest::newRow("dBox2 before 2004") << QByteArray("Neutrino NG\n") << "Neutrino NG||-";
        QTest::newRow("CRLF") << QByteArray("Tuxbox-Neutrino 2026.7.53\r\n")
                              << "Tuxbox-Neutrino|2026.7.53|2026";
        // Five digits are no year, so 20261 must not be cut down to 2026.
        QTest::newRow("a version that only looks like a year")
            << QByteArray("Neutrino-HD 20261\n") << "Neutrino-HD|20261|-";
        // The answer has to be a single line; a second one makes the reader refuse everything,
        // though the first would be fine alone.
        QTest::newRow("two lines") << QByteArray("Tuxbox-Neutrino 2026.7.53\nmore\n") << "none";
        QTest::newRow("empty body") << QByteArray() << "none";
        QTest::newRow("far too long for a name") << QByteArray(300, 'N') + '\n' << "none";
        // A byte that is not valid UTF-8 becomes U+FFFD instead of costing the whole answer; name
        // and version are still split.
        QTest::newRow("not UTF-8")
            << QByteArray("Neutr\xffno 1.0\n") << QString::fromUtf8("Neutr\uFFFDno|1.0|-");
        addGarbageRows();
    }
    void boxInfo()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, read);
        QCOMPARE(shown(BoxInfoAnswer::read(body),
                       [](const BoxInfo& info) {
                           // The year is optional: a receiver can have a version and still no
                           // year.
                           const auto year = info.versionYear();
                           return info.name + '|' + info.version + '|' +
                                  (year ? QString::number(*year) : QStringLiteral("-"));
                       }),
                 read);
    }

    void imageVersion_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("read"); // version|image name|build date
        // Behind the first four digits of the version come year, month and day: 1200 2009 05 28
        // 1200 gives 2009-05-28.
        QTest::newRow("classic form")
            << QByteArray("version=1200200905281200\ncreator=dboxsim\nimagename=Neutrino\n"
                          "homepage=http://www.tuxbox.org\n")
            << "1200200905281200|Neutrino|2009-05-28";
        // The order of the lines is free and CRLF is accepted. A version of another form is kept
        // as text but gives no date.
        QTest::newRow("another image's form")
            << QByteArray("imagename=NI\r\nversion=2024.01.1\r\n") << "2024.01.1|NI|";
        // The right length, but 2099 13 45 names a month 13 and a day 45, so there is no date
        // while the version text stays.
        QTest::newRow("classic length, no date")
            << QByteArray("version=1200209913451200\n") << "1200209913451200||";
        // When a key is repeated, its first value stands.
        QTest::newRow("first of two") << QByteArray("version=1\nversion=2\n") << "1||";
        QTest::newRow("empty") << QByteArray() << "||";
        // This reader does not refuse a body; what it cannot read leaves the fields empty, hence
        // "||" where other readers give "none".
        QTest::newRow("binary") << QByteArray("\x00\xff=\n", 4) << "||";
    }
    void imageVersion()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, read);
        // No optional here, unlike the other readers: callers have to look at the single fields.
        const ImageVersion image = ImageVersionAnswer::read(body);
        QCOMPARE(image.version + '|' + image.imageName + '|' +
                     (image.built ? image.built->toString(Qt::ISODate) : QString()),
                 read);
    }

    void channelId_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("read");
        QTest::newRow("firmware") << QByteArray("id=b248277500012b66\nshort_id=277500012b66\n\r\n")
                                  << "b248277500012b66";
        // The short id must equal the last 12 digits of the id; here it ends in 7 instead of 6, so
        // the two lines contradict each other and neither is believed.
        QTest::newRow("a short id that does not match")
            << QByteArray("id=b248277500012b66\nshort_id=277500012b67\n\r\n") << "none";
        // Only lower-case hex is accepted, even though the value would be the same.
        QTest::newRow("upper case")
            << QByteArray("id=B248277500012B66\nshort_id=277500012B66\n\r\n") << "none";
        // 17 hex digits do not fit into 64 bits. The short id still matches the end, so the length
        // alone must cause the refusal.
        QTest::newRow("more than 64 bits")
            << QByteArray("id=1b248277500012b66\nshort_id=277500012b66\n\r\n") << "none";
        QTest::newRow("cut off") << QByteArray("id=b248277500012b66\nshort_id=2775") << "none";
        QTest::newRow("xml form")
            << QByteArray("<id>\n<id>b248277500012b66</id>\n<short_id>277500012b66</short_id>\n"
                          "</id>\n\r\n")
            << "none";
        addGarbageRows();
    }
    void channelId()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, read);
        QCOMPARE(shown(ChannelIdAnswer::read(body), hex), read);
    }

    // The one-word answers: the channels mode, standby, and the "ok" of a zap.
    void words_data()
    {
        // Names the reader that words() picks for the row, as three readers share this table.
        QTest::addColumn<QString>("reader");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("read");
        QTest::newRow("mode tv") << "mode" << QByteArray("tv\r\n") << "tv";
        QTest::newRow("mode radio") << "mode" << QByteArray("radio\r\n") << "radio";
        // "unknown" is a mode the reader accepts, with a value of its own; it is not the same as
        // an answer that cannot be read.
        QTest::newRow("mode unknown") << "mode" << QByteArray("unknown\r\n") << "unknown";
        QTest::newRow("mode standby") << "mode" << QByteArray("standby\r\n") << "none";
        QTest::newRow("mode cut off") << "mode" << QByteArray("radi") << "none";
        QTest::newRow("standby on") << "standby" << QByteArray("on\r\n") << "on";
        QTest::newRow("standby off") << "standby" << QByteArray("off\r\n") << "off";
        // For standby "error" is no answer, while for a zap, below, it is the proper way to say
        // no.
        QTest::newRow("standby error") << "standby" << QByteArray("error") << "none";
        QTest::newRow("standby empty") << "standby" << QByteArray() << "none";
        QTest::newRow("zap ok") << "ok" << QByteArray("ok") << "on";
        QTest::newRow("zap error") << "ok" << QByteArray("error") << "off";
        // The zap's "ok" comes bare. With a line end it is refused, whereas the mode and standby
        // answers above carry their CRLF.
        QTest::newRow("zap ok with a line end") << "ok" << QByteArray("ok\r\n") << "none";
        QTest::newRow("zap page") << "ok" << QByteArray("<html>ok</html>") << "none";
    }
    void words()
    {
        QFETCH(QString, reader);
        QFETCH(QByteArray, body);
        QFETCH(QString, read);
        const auto onOff = [](bool on) {
            return on ? QStringLiteral("on") : QStringLiteral("off");
        };
        if (reader == "mode") {
            QCOMPARE(shown(ChannelsModeAnswer::read(body),
                           [](ChannelsMode mode) {
                               return mode == ChannelsMode::Tv      ? QStringLiteral("tv")
                                      : mode == ChannelsMode::Radio ? QStringLiteral("radio")
                                                                    : QStringLiteral("unknown");
                           }),
                     read);
        } else {
            // Both readers give the same optional type, so one comparison serves them; a reader
            // name other than "mode" and "standby" ends up at OkAnswer.
            QCOMPARE(shown(reader == "standby" ? StandbyAnswer::read(body) : OkAnswer::read(body),
                           onOff),
                     read);
        }
    }

    void bouquetList_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("read");
        QTest::newRow("firmware") << QByteArray("1 Favoriten\n2 Radio\n\r\n")
                                  << "1 Favoriten;2 Radio";
        // The closing CRLF alone is a complete list without bouquets, so the result is an empty
        // list and not "none".
        QTest::newRow("no bouquet in the mode") << QByteArray("\r\n") << "";
        // Only the first blank separates number and name; the double blank inside the name is
        // kept.
        QTest::newRow("UTF-8 and blanks in a name")
            << QByteArray("1 Sender \xc3\x96sterreich  HD\n\r\n")
            << QString::fromUtf8("1 Sender Österreich  HD");
        QTest::newRow("not UTF-8")
            << QByteArray("1 \xd6sterreich\n\r\n") << QString::fromUtf8("1 \uFFFDsterreich");
        QTest::newRow("cut off in a name") << QByteArray("1 Favoriten\n2 Rad") << "none";
        // Everything is there but the last byte. Even so the list counts as cut off, since the
        // closing CRLF is its only sign of being complete.
        QTest::newRow("cut off in the end") << QByteArray("1 Favoriten\n2 Radio\n\r") << "none";
        // Bouquet numbers start at 1.
        QTest::newRow("bouquet 0") << QByteArray("0 Favoriten\n\r\n") << "none";
        // Larger than a 32-bit number can hold; it must be refused and not wrap round to some
        // other bouquet.
        QTest::newRow("number too large") << QByteArray("99999999999 Favoriten\n\r\n") << "none";
        QTest::newRow("negative number") << QByteArray("-1 Favoriten\n\r\n") << "none";
        QTest::newRow("no name") << QByteArray("1\n\r\n") << "none";
        // Percent escapes are not decoded, so the name stays as it was sent.
        QTest::newRow("encode=true") << QByteArray("1 Sender%20HD\n\r\n") << "1 Sender%20HD";
        addGarbageRows();
    }
    void bouquetList()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, read);
        QCOMPARE(shownList(BouquetListAnswer::read(body),
                           [](const Bouquet& bouquet) {
                               return QString::number(bouquet.number) + ' ' + bouquet.name;
                           }),
                 read);
    }

    // A box with a thousand bouquets, and an answer as large as the getter takes (about 1 MB,
    // some 35,000 bouquets), are read whole.
    void manyBouquetsAreReadWhole_data()
    {
        QTest::addColumn<int>("count");
        QTest::newRow("1,000") << 1000;
        QTest::newRow("35,000") << 35000;
    }
    void manyBouquetsAreReadWhole()
    {
        QFETCH(int, count);
        const auto bouquets = BouquetListAnswer::read(manyBouquets(count));
        // Has to come before the checks below, which look into the optional.
        QVERIFY(bouquets);
        QCOMPARE(bouquets->size(), count);
        // The last number equals the count, so together with the size this shows that the end of
        // the list was reached.
        QCOMPARE(bouquets->last().number, count);
        QCOMPARE(bouquets->last().name, QStringLiteral("Bouquet %1").arg(count));
    }

    void bouquetChannels_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("read");
        QTest::newRow("firmware")
            << QByteArray("1 b9b4040100016dca Das Erste\n2 b248277500012b66 ZDF HD\n\r\n")
            << "1 b9b4040100016dca Das Erste;2 b248277500012b66 ZDF HD";
        // The id fills the upper half with ones, so it needs the full unsigned 64 bits.
        QTest::newRow("web TV id")
            << QByteArray("7 ffffffff1234abcd Web TV\n\r\n") << "7 ffffffff1234abcd Web TV";
        // The reader does not split off the running event; the text in brackets becomes part of
        // the channel's name.
        QTest::newRow("with the running event (epg=true)")
            << QByteArray("2 b248277500012b66 ZDF HD (heute journal)\n\r\n")
            << "2 b248277500012b66 ZDF HD (heute journal)";
        QTest::newRow("an id with 0x")
            << QByteArray("1 0xb9b4040100016dca Das Erste\n\r\n") << "none";
        // One digit too many for 64 bits; the line is refused instead of dropping the leading
        // digit.
        QTest::newRow("an id of 17 digits")
            << QByteArray("1 1b9b4040100016dca Das Erste\n\r\n") << "none";
        // The number in front is required. The hex id that stands in its place is not a decimal
        // number.
        QTest::newRow("id and name only")
            << QByteArray("b9b4040100016dca Das Erste\n\r\n") << "none";
        QTest::newRow("cut off") << QByteArray("1 b9b4040100016dca Das Erste\n2 b2482775")
                                 << "none";
        QTest::newRow("no parameter") << QByteArray("error=no parameter") << "none";
        addGarbageRows();
    }
    void bouquetChannels()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, read);
        QCOMPARE(shownList(BouquetChannelsAnswer::read(body),
                           [](const Channel& channel) {
                               return QString::number(channel.number) + ' ' + hex(channel.id) +
                                      ' ' + channel.name;
                           }),
                 read);
    }

    void channelGuide_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("read");
        // The fields are event id, start, duration and title, with the three numbers in decimal.
        // The title is the rest of the line, blanks included.
        QTest::newRow("firmware")
            << QByteArray("2843178744777412608 1797542400 1800 Wetter & Verkehr\n"
                          "2843178744777412609 1797544200 2700 K\xc3\xa4pt'n Blaub\xc3\xa4r\n")
            << QString::fromUtf8("2843178744777412608 1797542400 1800 Wetter & Verkehr;"
                                 "2843178744777412609 1797544200 2700 Käpt'n Blaubär");
        // An empty body means a channel without events. The bouquet list, in contrast, needs its
        // closing CRLF even when it is empty.
        QTest::newRow("no events") << QByteArray() << "";
        // The closing CRLF is allowed but not required, as the first row does without it. The
        // event id is the largest that 64 bits can hold.
        QTest::newRow("closed by a result's CRLF")
            << QByteArray("18446744073709551615 1797542400 1800 Ende\n\r\n")
            << "18446744073709551615 1797542400 1800 Ende";
        // The blank after the duration is there, so the title field exists and is empty; the "no
        // title field" row lacks that blank and is refused.
        QTest::newRow("an empty title")
            << QByteArray("1 1797542400 1800 \n") << "1 1797542400 1800 ";
        QTest::newRow("event id beyond 64 bits")
            << QByteArray("18446744073709551616 1797542400 1800 Wetter\n") << "none";
        // The number fits into a signed 64-bit value, so it is the range check on the start, not
        // the parsing, that refuses it.
        QTest::newRow("start beyond any time")
            << QByteArray("1 9223372036854775807 1800 Wetter\n") << "none";
        QTest::newRow("negative duration") << QByteArray("1 1797542400 -1800 Wetter\n") << "none";
        QTest::newRow("no title field") << QByteArray("1 1797542400 1800\n") << "none";
        // The last line has no line end. Without a closing mark for the list, this is how a
        // cut-off answer shows.
        QTest::newRow("cut off") << QByteArray("2843178744777412608 1797542400 1800 Wet") << "none";
        // The first field is a channel id in hex, which cannot be read as a decimal event id.
        QTest::newRow("the current events of all channels")
            << QByteArray("b248277500012b66 2843178744777412608 Wetter\n") << "none";
        addGarbageRows();
    }
    void channelGuide()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, read);
        QCOMPARE(shownList(ChannelGuideAnswer::read(body),
                           [](const GuideEvent& event) {
                               // The title goes in last, so a percent sign in it cannot be taken
                               // for a place marker by a later arg().
                               return QStringLiteral("%1 %2 %3 %4")
                                   .arg(event.eventId)
                                   .arg(event.start)
                                   .arg(event.duration)
                                   .arg(event.title);
                           }),
                 read);
    }

    void eventTexts_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("read"); // title|info1|info2
        // Three fields, each ended by CRLF; a bare line feed, as after "Zeile.", belongs to the
        // text.
        QTest::newRow("firmware")
            << QByteArray(
                   "K\xc3\xa4pt'n Blaub\xc3\xa4r\r\nInfo1 text\r\nErste Zeile.\nZweite Zeile\r\n")
            << QString::fromUtf8("Käpt'n Blaubär|Info1 text|Erste Zeile.\nZweite Zeile");
        QTest::newRow("empty texts") << QByteArray("Wetter\r\n\r\n\r\n") << "Wetter||";
        // Only the first two CRLFs separate fields and the last one closes the answer. What lies
        // between them is info2, so the CRLF after A stays inside it.
        QTest::newRow("CRLF inside info2") << QByteArray("T\r\nI\r\nA\r\nB\r\n") << "T|I|A\r\nB";
        // Here an empty body is refused: it is the answer for an unknown event, not an event with
        // empty texts, which still has its three line ends.
        QTest::newRow("unknown event") << QByteArray() << "none";
        QTest::newRow("two fields") << QByteArray("Wetter\r\nInfo\r\n") << "none";
        // The third text lacks its closing CRLF, so it may be incomplete and the whole answer is
        // refused.
        QTest::newRow("cut off") << QByteArray("Wetter\r\nInfo\r\nErste Zei") << "none";
        QTest::newRow("old firmware's error") << QByteArray("error") << "none";
        // 0xE4 is ä in Latin-1 but invalid UTF-8 here, so it turns into U+FFFD and the rest is
        // read as usual.
        QTest::newRow("not UTF-8")
            << QByteArray("K\xe4pt'n\r\n\r\n\r\n") << QString::fromUtf8("K\uFFFDpt'n||");
    }
    void eventTexts()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, read);
        QCOMPARE(shown(EventTextsAnswer::read(body),
                       [](const EventTexts& texts) {
                           return texts.title + '|' + texts.info1 + '|' + texts.info2;
                       }),
                 read);
    }
};

QTEST_GUILESS_MAIN(TestTodayAnswers)
#include "TestTodayAnswers.moc"
