// The typed calls against a small web server on loopback: each sends exactly the request the
// firmware's interface takes, off the asking thread, and hands back what the answer means.
#include "PathAnswerer.h"
#include "components/ReceiverWeb/ReceiverOffers.h"
#include "components/ReceiverWeb/ReceiverQueries.h"
#include "tools/dboxsim/support/FreeLoopback.h"

#include <QTest>

#include <functional>

namespace {

constexpr quint16 port = 8080;
// A full 64-bit channel id, hence the ULL; the requests carry it in hex, without 0x.
constexpr quint64 zdfHd = 0xb248277500012b66ULL;

// Starts a call at `address`; its outcome arrives in `shown` as text.
using Start = std::function<void(QObject* requester, const QString& address, QString* shown)>;

// Hides the query's value type behind Start, so that calls with different results fit into one
// table column. Query and show are captured by value because the row is run long after the
// function that built it has returned. A reply without a value shows as "problem: ...", which no
// row expects, so a failed call cannot pass.
template <class Value, class Show> Start start(ReceiverQuery<Value> query, Show show)
{
    return [query, show](QObject* requester, const QString& address, QString* shown) {
        ask<Value>(requester, address, query, [shown, show](const ReceiverReply<Value>& reply) {
            *shown = reply.value ? show(*reply.value) : "problem: " + reply.problem;
        });
    };
}

QString onOff(bool on)
{
    return on ? QStringLiteral("on") : QStringLiteral("off");
}

QString hex(quint64 id)
{
    // Lower case and without leading zeros, the form the requests and answers use.
    return QString::number(id, 16);
}

// Takes any list whose items have a name. As it is a template, a row has to spell out the list
// type, as in names<QList<Bouquet>>, to pass it as a function.
QString names(const auto& items)
{
    QStringList texts;
    for (const auto& item : items)
        texts << item.name;
    return texts.join(u';');
}

} // namespace

// Lets a table column hold a std::function.
Q_DECLARE_METATYPE(Start)

class TestReceiverQueries : public QObject
{
    Q_OBJECT

private slots:
    void sendsTheFirmwaresRequest_data()
    {
        using namespace ReceiverQueries;
        // A row holds the call, the one path the server will know, the body it gives there and the
        // value as text. That text must not be empty, as the test waits for the outcome to become
        // non-empty.
        QTest::addColumn<Start>("call");
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("shown");

        // Name and version are read apart and joined again, so the row shows that the blank
        // between them was found.
        QTest::newRow("box")
            << start(boxInfo(), [](const BoxInfo& info) { return info.name + ' ' + info.version; })
            << QByteArray("/control/info") << QByteArray("Tuxbox-Neutrino 2026.7.53\n")
            << "Tuxbox-Neutrino 2026.7.53";
        QTest::newRow("image") << start(imageVersion(),
                                        [](const ImageVersion& image) { return image.imageName; })
                               << QByteArray("/control/info?version")
                               << QByteArray("version=1\nimagename=Tuxbox\n") << "Tuxbox";
        QTest::newRow("current channel")
            << start(currentChannel(), hex) << QByteArray("/control/getchannelid")
            << QByteArray("id=b248277500012b66\nshort_id=277500012b66\n\r\n") << "b248277500012b66";
        QTest::newRow("channels mode")
            << start(channelsMode(),
                     [](ChannelsMode mode) {
                         // Only radio is told apart here; TV and an unknown mode would both show
                         // as "other".
                         return mode == ChannelsMode::Radio ? QStringLiteral("radio")
                                                            : QStringLiteral("other");
                     })
            << QByteArray("/control/getmode?channelsmode") << QByteArray("radio\r\n") << "radio";
        QTest::newRow("standby") << start(standby(), onOff) << QByteArray("/control/standby")
                                 << QByteArray("on\r\n") << "on";
        QTest::newRow("TV bouquets") << start(bouquets(ChannelList::Tv), names<QList<Bouquet>>)
                                     << QByteArray("/control/getbouquets?mode=TV")
                                     << QByteArray("1 Favoriten\n\r\n") << "Favoriten";
        QTest::newRow("radio bouquets")
            << start(bouquets(ChannelList::Radio), names<QList<Bouquet>>)
            << QByteArray("/control/getbouquets?mode=RADIO") << QByteArray("1 Radio\n\r\n")
            << "Radio";
        // The bouquet's number goes into the request in decimal. In the answer the name is the
        // rest of the line, so the blank in "Das Erste" stays.
        QTest::newRow("a bouquet's channels")
            << start(bouquetChannels(12, ChannelList::Tv), names<QList<Channel>>)
            << QByteArray("/control/getbouquet?bouquet=12&mode=TV")
            << QByteArray("1 b9b4040100016dca Das Erste\n2 b248277500012b66 ZDF HD\n\r\n")
            << "Das Erste;ZDF HD";
        // The channel id follows the question mark directly, without a parameter name. Only the
        // number of events is shown: two lines, so "2".
        QTest::newRow("guide") << start(guide(zdfHd),
                                        [](const QList<GuideEvent>& events) {
                                            return QString::number(events.size());
                                        })
                               << QByteArray("/control/epg?b248277500012b66")
                               << QByteArray("2843178744777412608 1797542400 1800 Wetter\n"
                                             "2843178744777412609 1797544200 2700 Film\n")
                               << "2";
        // An event id is sent in decimal, unlike the channel ids. The line end inside the last
        // text is part of it and must survive.
        QTest::newRow("event texts")
            << start(eventTexts(2843178744777412609ULL),
                     [](const EventTexts& texts) { return texts.info2; })
            << QByteArray("/control/epg?eventid=2843178744777412609")
            << QByteArray("Film\r\nSpielfilm\r\nErste Zeile.\nZweite Zeile\r\n")
            << "Erste Zeile.\nZweite Zeile";
        QTest::newRow("zap") << start(zapTo(zdfHd), onOff)
                             << QByteArray("/control/zapto?b248277500012b66") << QByteArray("ok")
                             << "on";
        // The id is not padded to 16 digits: 0x2b66 is sent as 2b66. The answer "error" is a
        // proper reply that means no, so it shows as "off" and not as a problem.
        QTest::newRow("zap, a small id")
            << start(zapTo(0x2b66), onOff) << QByteArray("/control/zapto?2b66")
            << QByteArray("error") << "off";
    }
    void sendsTheFirmwaresRequest()
    {
        QFETCH(Start, call);
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, body);
        QFETCH(QString, shown);
        const QString address = freeLoopbackAddress({port});
        // Only the expected path has an answer; a call that asks for another one gets no usable
        // body.
        PathAnswerer answerer(address, port, {{path, body}});
        QVERIFY(answerer.isListening());
        QObject requester;
        // The callback writes here through a pointer, so the variable has to live until the reply
        // has come.
        QString outcome;
        call(&requester, QStringLiteral("%1:%2").arg(address).arg(port), &outcome);
        // Runs the event loop while it waits. The reply is delivered to this thread through that
        // loop, so a plain check right after the call would find nothing.
        QTRY_VERIFY(!outcome.isEmpty());
        // The list must hold exactly one entry, so a second or repeated request fails the test as
        // well.
        QCOMPARE(answerer.requestLines(), QList<QByteArray>{"GET " + path + " HTTP/1.1"});
        QCOMPARE(outcome, shown);
    }

    // A call whose answer is missing, garbled or too large brings a problem, never a value.
    void failuresAreProblems_data()
    {
        QTest::addColumn<QByteArray>("body"); // empty: the path is not there
        QTest::addColumn<QString>("problem");
        QTest::newRow("unknown function") << QByteArray() << "(HTTP 404)";
        // The second line breaks off inside a name and the closing CRLF is missing. The complete
        // first line does not save the answer: there is no partial list.
        QTest::newRow("garbled") << QByteArray("1 Favoriten\n2 Rad")
                                 << "Antwort des Receivers in unbekannter Form";
        // 1100 * 1024 is 1126400 bytes, above the getter's limit of 1 MiB, 1048576 bytes. The
        // getter's refusal comes back as a problem text, not as an exception.
        QTest::newRow("huge") << QByteArray(1100 * 1024, 'x') << "Antwort größer als";
    }
    void failuresAreProblems()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, problem);
        const QString address = freeLoopbackAddress({port});
        QHash<QByteArray, QByteArray> bodies;
        // With an empty body the path is left out of the server's table, which makes it answer
        // 404.
        if (!body.isEmpty())
            bodies.insert("/control/getbouquets?mode=TV", body);
        PathAnswerer answerer(address, port, bodies);
        QVERIFY(answerer.isListening());
        QObject requester;
        // Two levels of "nothing": the outer optional tells whether the callback has run, the
        // reply's own value whether the answer could be read.
        std::optional<ReceiverReply<QList<Bouquet>>> reply;
        ask<QList<Bouquet>>(&requester, QStringLiteral("%1:%2").arg(address).arg(port),
                            ReceiverQueries::bouquets(ChannelList::Tv),
                            [&reply](const ReceiverReply<QList<Bouquet>>& got) { reply = got; });
        QTRY_VERIFY(reply.has_value());
        QVERIFY(!reply->value);
        // Looks for a part only, since the full text may say more, such as the URL in front of the
        // getter's reason.
        QVERIFY2(reply->problem.contains(problem), qPrintable(reply->problem));
    }

    // Finding out which receiver it is takes the information answers the engine already has
    // and asks only the channel-list pages, in order, of a firmware that names a version; the
    // dBox2's name alone decides, without a question.
    void offersAskOnlyWhatIsOpen_data()
    {
        QTest::addColumn<QByteArray>("info");
        QTest::addColumn<QList<QByteArray>>("requests");
        QTest::addColumn<QString>("offers");
        // The order counts: the current channel is asked first, then the TV bouquets.
        QTest::newRow("today") << QByteArray("Tuxbox-Neutrino 2026.7.53\n")
                               << QList<QByteArray>{"GET /control/getchannelid HTTP/1.1",
                                                    "GET /control/getbouquets?mode=TV HTTP/1.1"}
                               << "Aufnahme durch Tevox";
        QTest::newRow("dBox2") << QByteArray("Neutrino\n") << QList<QByteArray>()
                               << "sendet Aufnahmebefehle";
    }
    void offersAskOnlyWhatIsOpen()
    {
        QFETCH(QByteArray, info);
        QFETCH(QList<QByteArray>, requests);
        QFETCH(QString, offers);
        const QString address = freeLoopbackAddress({port});
        // Both pages are there in the dBox2 row too, so its empty request list shows that they
        // were not asked for, rather than that they failed.
        PathAnswerer answerer(
            address, port,
            {{"/control/getchannelid", "id=b248277500012b66\nshort_id=277500012b66\n\r\n"},
             {"/control/getbouquets?mode=TV", "1 Favoriten\n2 Radio\n\r\n"}});
        QVERIFY(answerer.isListening());
        QObject requester;
        std::optional<ReceiverOffers> found;
        // The first two answers are handed in as already known; the two std::nullopt are the
        // channel pages still open. The version page names an image but no version, so it adds
        // nothing about the age.
        ReceiverOffers::find(&requester, QStringLiteral("%1:%2").arg(address).arg(port),
                             {info, QByteArray("imagename=x\n"), std::nullopt, std::nullopt},
                             [&found](ReceiverOffers offers) { found = offers; });
        QTRY_VERIFY(found.has_value());
        QCOMPARE(found->text(), offers);
        // Compared only once the result is there, so the requests that led to it have been
        // recorded by then.
        QCOMPARE(answerer.requestLines(), requests);
    }
};

QTEST_GUILESS_MAIN(TestReceiverQueries)
#include "TestReceiverQueries.moc"
