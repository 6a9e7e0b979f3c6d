// Which receiver it is, decided from the answers it gives: the table runs over answer sets of
// each firmware generation, and of receivers that answer in part or garble.
#include "components/ReceiverWeb/ReceiverOffers.h"

#include <QTest>

namespace {

using Answers = ReceiverOffers::Answers;
using Body = std::optional<QByteArray>;

// The short_id repeats the last 12 of the id's 16 hex digits, and an empty line closes the answer;
// the garbled rows below break this form.
const QByteArray todayChannelId = "id=b248277500012b66\nshort_id=277500012b66\n\r\n";
// The lone CRLF at the end marks the list as complete.
const QByteArray todayBouquets = "1 Favoriten\n2 Radio\n\r\n";
// The build date sits behind the first four digits: 1200 20090528 1200 is 28 May 2009.
const QByteArray classicVersion2009 = "version=1200200905281200\ncreator=dboxsim\n"
                                      "imagename=Neutrino\nhomepage=http://www.tuxbox.org\n";
// Differs from the 2014 answer only in the date, so the two HD rows show that the date decides
// whether recording commands are sent.
const QByteArray classicVersion2010 = "version=1300201011301200\nimagename=Neutrino-HD\n";
const QByteArray classicVersion2014 = "version=1300201403011200\nimagename=Neutrino-HD\n";
// A dBox2 yhttpd answers a function it does not know with a page of its own, not a failure.
const QByteArray unknownFunction = "404 : Not Found";

} // namespace

// Lets QtTest keep Answers in a table column; it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Answers)

class TestReceiverOffers : public QObject
{
    Q_OBJECT

private slots:
    void decidedFromTheAnswers_data()
    {
        // The four answers are, in order, the information page, the version page, the current
        // channel and the TV bouquets. Body() stands for a page that gave no answer.
        QTest::addColumn<Answers>("answers");
        QTest::addColumn<QString>("offers");
        const QString push = QStringLiteral("sendet Aufnahmebefehle");
        const QString pull = QStringLiteral("Aufnahme durch Tevox");
        // The wording and order of text() when both are offered; an empty text means that nothing
        // is.
        const QString both = push + ", " + pull;

        QTest::newRow("dBox2, header-less info")
            << Answers{QByteArray("Neutrino NG\n"), Body(), Body(), Body()} << push;
        QTest::newRow("dBox2, yhttpd") << Answers{QByteArray("Neutrino\n"), classicVersion2009,
                                                  unknownFunction, QByteArray("1 Favoriten\n\r\n")}
                                       << push;
        // The name "Neutrino" outweighs channel pages that would otherwise speak for Tevox.
        QTest::newRow("dBox2 answering today's queries is still a dBox2")
            << Answers{QByteArray("Neutrino\n"), classicVersion2009, todayChannelId, todayBouquets}
            << push;
        QTest::newRow("HD firmware of 2010 with today's channel list")
            << Answers{QByteArray("Neutrino-HD 3.0\n"), classicVersion2010, todayChannelId,
                       todayBouquets}
            << both;
        // Same age as the row above, but without readable channel pages only the recording
        // commands remain.
        QTest::newRow("HD firmware of 2010 without it")
            << Answers{QByteArray("Neutrino-HD 3.0\n"), classicVersion2010, Body(), Body()} << push;
        QTest::newRow("HD firmware of 2014")
            << Answers{QByteArray("Neutrino-HD 3.2\n"), classicVersion2014, todayChannelId,
                       todayBouquets}
            << pull;
        QTest::newRow("today, tuxbox")
            << Answers{QByteArray("Tuxbox-Neutrino 2026.7.53\n"), QByteArray("imagename=x\n"),
                       todayChannelId, todayBouquets}
            << pull;
        QTest::newRow("today, neutrino-images, no version file")
            << Answers{QByteArray("neutrino 2024.01.1\n"), Body(), todayChannelId, todayBouquets}
            << pull;
        // Neither 4.0.0 nor a version page gives a year, so the two readable channel pages decide.
        QTest::newRow("today, DDT: no year anywhere")
            << Answers{QByteArray("DDT-Neutrino 4.0.0\n"), Body(), todayChannelId, todayBouquets}
            << pull;
        // A lone CRLF is a complete, empty list and still counts as readable, unlike the cut-off
        // list in the next row.
        QTest::newRow("today, no TV bouquet") << Answers{QByteArray("Tuxbox-Neutrino 2026.7.53\n"),
                                                         Body(), todayChannelId, QByteArray("\r\n")}
                                              << pull;
        QTest::newRow("today, but the channel list cannot be read")
            << Answers{QByteArray("Tuxbox-Neutrino 2026.7.53\n"), Body(), todayChannelId,
                       QByteArray("1 Favoriten\n2 Rad")}
            << "";
        QTest::newRow("today, current channel garbled")
            << Answers{QByteArray("Tuxbox-Neutrino 2026.7.53\n"), Body(),
                       QByteArray("id=b248277500012b66\n"), todayBouquets}
            << "";
        // "beta" holds no date; with the age open and no channel pages, the answer is recording
        // commands.
        QTest::newRow("unknown age, no channel list")
            << Answers{QByteArray("Neutrino-HD 1.0\n"), QByteArray("version=beta\n"), Body(),
                       Body()}
            << push;
        // Without the information page nothing is offered, however good the channel pages are.
        QTest::newRow("no information page")
            << Answers{Body(), Body(), todayChannelId, todayBouquets} << "";
        // The length is given because the array starts with a NUL, where a plain literal would
        // end.
        QTest::newRow("garbage for information")
            << Answers{QByteArray("\x00\xff\n\x01", 4), Body(), todayChannelId, todayBouquets}
            << "";
    }
    void decidedFromTheAnswers()
    {
        QFETCH(Answers, answers);
        QFETCH(QString, offers);
        // decide() works on the answers alone, so no server is needed here.
        QCOMPARE(ReceiverOffers::decide(answers).text(), offers);
    }
};

QTEST_GUILESS_MAIN(TestReceiverOffers)
#include "TestReceiverOffers.moc"
