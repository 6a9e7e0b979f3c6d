/*
 * Checks the simulator in its "today" generation, over HTTP, over the stream port and through its
 * console lines. Queries that change nothing run at a fixed clock, so whole answers can be
 * compared, dates and guide included. The guide test runs at the real time and checks how
 * programmes follow each other instead of their exact values. The stream tests hold sockets open
 * to occupy tuners, then see which further requests are served or refused, and how standby, a
 * power cut and the box's own recording change that. Most console steps go through act(), whose
 * error text is compared where a line must fail.
 */
#include "tools/dboxsim/support/DboxSimProcess.h"
#include "tools/dboxsim/support/FreeLoopback.h"
#include "tools/dboxsim/support/RawGet.h"
#include "tools/dboxsim/support/StreamInspection.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QLocale>
#include <QTcpSocket>
#include <QTest>

namespace {

constexpr quint16 httpPort = 8080;
constexpr quint16 streamPort = 31339;
// Local time without a zone: the simulator gets it as it stands, and the expected dates are parsed
// from the same text, so both sides agree when they run in the same time zone.
const QString fixedClock = QStringLiteral("2026-12-17 21:30:11");
const QStringList today{"--generation", "today"};

// Channel ids are 64 bits in hex. Some queries use the low 48 bits alone, without leading zeros:
// b9b4040100016dca becomes 40100016dca.
const QByteArray dasErste = "b9b4040100016dca";
const QByteArray dasErsteHd = "b45803fb0001283d";
const QByteArray zdfHd = "b248277500012b66";
const QByteArray zdf = "bb84043700016d66";
const QByteArray radio = "c068045300016dee";

QByteArray httpDate(const QDateTime& time)
{
    // The C locale gives English day and month names on any machine. The time is turned to UTC
    // because GMT is written as fixed text.
    return QLocale::c().toString(time.toUTC(), u"ddd, dd MMM yyyy HH:mm:ss 'GMT'").toLatin1();
}

// The whole answer of the box's web server at the test's clock.
QByteArray answer(const QByteArray& type, const QByteArray& body)
{
    const QByteArray date = httpDate(QDateTime::fromString(fixedClock, u"yyyy-MM-dd HH:mm:ss"));
    QByteArray header = "HTTP/1.0 200 OK\r\nContent-Type: " + type +
                        "\r\nCache-Control: no-cache\r\nServer: nhttpd/3.6.0 "
                        "(yhttpd_core/1.3.2)\r\nDate: " +
                        date + "\r\nConnection: close\r\n";
    // An answer with an empty body carries neither Last-Modified nor Content-Length.
    if (!body.isEmpty())
        header += "Last-Modified: " + date +
                  "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n";
    return header + "\r\n" + body;
}

QByteArray plain(const QByteArray& body)
{
    return answer("text/plain", body);
}

QByteArray utf8(const QByteArray& body)
{
    return answer("text/plain; charset=UTF-8", body);
}

// The body of the answer to a GET of `target`.
QByteArray getBody(const QString& address, const QByteArray& target)
{
    const QByteArray answer = rawGet(address, httpPort, target);
    // rawGet's text for a failed connection has no blank line, so a box that is switched off gives
    // an empty body here, just as an answer without content does.
    const qsizetype end = answer.indexOf("\r\n\r\n");
    return end < 0 ? QByteArray() : answer.mid(end + 4);
}

// Today's receiver with streams; small pictures keep the first encoding short.
const QStringList withStreams = today + QStringList{"--stream", "--stream-size", "320x180"};

// What a stream request met. The box sends the same 200 header when it refuses, so the bytes
// behind it and the close tell Streams from Refused. Other stands for no connection, a different
// header, or a bare header on a connection left open.
enum class StreamAnswer
{
    Streams, // the header, then TS packets
    Refused, // the header, then the end
    Other
};

// Asks the stream port for `requestLine`; what came is in `received`. The socket stays open
// while the box streams, holding its tuner.
StreamAnswer requestStream(QTcpSocket& socket, const QString& address,
                           const QByteArray& requestLine, QByteArray* received = nullptr)
{
    static const QByteArray header = "HTTP/1.1 200 OK\r\nServer: streamts (ts)\r\n\r\n";
    socket.abort(); // a request asked again
    socket.connectToHost(address, streamPort);
    if (!socket.waitForConnected(5000))
        return StreamAnswer::Other;
    socket.write(requestLine + "\r\n\r\n");
    QByteArray data;
    const QDeadlineTimer deadline(10000);
    // Forty packets, 7520 bytes, are enough to call it a stream. A refusal ends the loop sooner by
    // closing, and the deadline limits the loop as a whole, not each wait.
    while (data.size() < header.size() + 40 * 188 && !deadline.hasExpired() &&
           socket.waitForReadyRead(int(deadline.remainingTime())))
        data += socket.readAll();
    data += socket.readAll();
    // Cut off by length before the header is checked, so the content means something only when the
    // result is Streams.
    if (received)
        *received = data.mid(header.size());
    if (!data.startsWith(header))
        return StreamAnswer::Other;
    // The state is asked first: waitForDisconnected returns false on a socket that is already
    // unconnected, and a refusal seen in the loop would then come out as Other.
    if (data.size() == header.size() &&
        (socket.state() == QAbstractSocket::UnconnectedState || socket.waitForDisconnected(1000)))
        return StreamAnswer::Refused;
    return data.size() > header.size() ? StreamAnswer::Streams : StreamAnswer::Other;
}

// One programme of the guide. The start is in seconds since 1970 and the duration in seconds. The
// id holds the channel's 48-bit id above a 16-bit number that goes up by one from programme to
// programme.
struct Event
{
    quint64 id;
    qint64 start;
    qint64 duration;
    QByteArray title;
};

// The lines of "epg?<channel id>".
QList<Event> eventsOf(const QByteArray& body)
{
    QList<Event> events;
    for (const QByteArray& line : body.split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        // The title may hold spaces, so it is cut from the line and not taken from the fields: in
        // "7 100 60 heute journal" the numbers take 6 characters and the spaces 3, and the title
        // starts at 9. Lines with fewer than four fields, such as the empty one at the end, are
        // passed over.
        if (fields.size() >= 4)
            events.append({fields[0].toULongLong(), fields[1].toLongLong(), fields[2].toLongLong(),
                           line.mid(fields[0].size() + fields[1].size() + fields[2].size() + 3)});
    }
    return events;
}

} // namespace

// The table of plain queries shares one simulator. Tests that zap, stream or give console lines
// start their own on a fresh address, so what they change can't reach the other tests.
class TestDboxSimToday : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void answersAsTheFirmwareDoes_data();
    void answersAsTheFirmwareDoes();
    void guideAroundNow_data();
    void guideAroundNow();
    void zapChangesTheCurrentChannel_data();
    void zapChangesTheCurrentChannel();
    void streamsTheChosenChannel_data();
    void streamsTheChosenChannel();
    void tunersLimitTheStreams();
    void standby();
    void runningStreamEnds_data();
    void runningStreamEnds();
    void wrongConsoleLines_data();
    void wrongConsoleLines();

private:
    // At the fixed clock, for the queries that change nothing.
    QString m_address = freeLoopbackAddress({httpPort});
    // Must stay below m_address: members are initialised in the order declared, and this one reads
    // the address.
    DboxSimProcess m_simulator{m_address, httpPort};
};

// Qt Test runs this once before the other slots and skips them when it fails, so the shared
// simulator is up whenever a query row runs.
void TestDboxSimToday::initTestCase()
{
    QVERIFY2(m_simulator.start(today + QStringList{"--clock", fixedClock}),
             qPrintable(m_simulator.errorString()));
}

void TestDboxSimToday::answersAsTheFirmwareDoes_data()
{
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<QByteArray>("answer");

    const QByteArray date = httpDate(QDateTime::fromString(fixedClock, u"yyyy-MM-dd HH:mm:ss"));
    // Channel numbers run on from one bouquet to the next, 1 to 3 here and 4 to 6 below, so both
    // pieces joined give the whole TV list.
    const QByteArray tv = "1 " + dasErste + " Das Erste\n2 b9b4040100016dcd tagesschau24\n3 " +
                          dasErsteHd + " Das Erste HD\n";
    const QByteArray zdfvision =
        "4 " + zdfHd + " ZDF HD\n5 b248277500012b8e ZDFinfo HD\n6 " + zdf + " ZDF\n";

    QTest::newRow("info") << QByteArray("/control/info") << plain("Tuxbox-Neutrino 2026.7.53\n");
    QTest::newRow("info?httpdversion") << QByteArray("/control/info?httpdversion") << plain("3");
    QTest::newRow("info?nhttpd_version")
        << QByteArray("/control/info?nhttpd_version") << plain("3.6.0\n");
    // Answered like a file: Expires lies a day after the clock, Accept-Ranges is added,
    // Cache-Control is missing and the lines come in another order, so plain() can't build it. The
    // four lines of the body make up the 104 bytes.
    QTest::newRow("info?version, a file")
        << QByteArray("/control/info?version")
        << "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\nExpires: " +
               httpDate(QDateTime::fromString(fixedClock, u"yyyy-MM-dd HH:mm:ss").addDays(1)) +
               "\r\nServer: nhttpd/3.6.0 (yhttpd_core/1.3.2)\r\nAccept-Ranges: bytes\r\nDate: " +
               date + "\r\nConnection: close\r\nLast-Modified: " + date +
               "\r\nContent-Length: 104\r\n\r\nversion=0200202607161200\ncreator=dboxsim\n"
               "imagename=Neutrino\nhomepage=https://github.com/tuxbox-neutrino\n";
    QTest::newRow("boxinfo") << QByteArray("/control/boxinfo")
                             << plain("vendor=CST\nboxname=Neo Twin\nboxarch=nevis\n");
    QTest::newRow("getonidsid: 48 bits")
        << QByteArray("/control/getonidsid") << plain("40100016dca\r\n");
    QTest::newRow("getchannelid") << QByteArray("/control/getchannelid")
                                  << utf8("id=" + dasErste + "\nshort_id=40100016dca\n\r\n");
    QTest::newRow("getchannelid as XML")
        << QByteArray("/control/getchannelid?format=xml")
        << answer("text/xml; charset=UTF-8",
                  "<id>\n<id>" + dasErste + "</id>\n<short_id>40100016dca</short_id>\n</id>\n\r\n");
    QTest::newRow("zapto: 64 bits") << QByteArray("/control/zapto") << plain(dasErste + '\n');
    QTest::newRow("zapto an unknown name")
        << QByteArray("/control/zapto?name=Nirgendwo") << plain("error");
    QTest::newRow("getmode") << QByteArray("/control/getmode") << utf8("tv\r\n");
    QTest::newRow("getmode?channelsmode")
        << QByteArray("/control/getmode?channelsmode") << utf8("tv\r\n");
    QTest::newRow("standby") << QByteArray("/control/standby") << plain("off\r\n");
    QTest::newRow("standby with another word")
        << QByteArray("/control/standby?maybe") << plain("error");
    QTest::newRow("setmode?status") << QByteArray("/control/setmode?status") << plain("off\r\n");
    QTest::newRow("getchannelinfo") << QByteArray("/control/getchannelinfo")
                                    << utf8("Das Erste\nTatort\n88/90\nKurznachrichten\n\r\n");
    QTest::newRow("getbouquets: the current mode's")
        << QByteArray("/control/getbouquets") << utf8("1 Das Erste\n2 ZDFvision\n\r\n");
    QTest::newRow("getbouquets?mode=RADIO")
        << QByteArray("/control/getbouquets?mode=RADIO") << utf8("3 Radio\n\r\n");
    QTest::newRow("getbouquets, all, encoded")
        << QByteArray("/control/getbouquets?mode=all&encode=true")
        << utf8("1 Das%20Erste\n2 ZDFvision\n3 Radio\n\r\n");
    QTest::newRow("getbouquet: numbers run over the bouquets")
        << QByteArray("/control/getbouquet?bouquet=2&mode=TV") << utf8(zdfvision + "\r\n");
    QTest::newRow("getbouquet: 0 is the first")
        << QByteArray("/control/getbouquet?bouquet=0&mode=TV") << utf8(tv + "\r\n");
    // 99 is brought back to the last bouquet of the mode asked for. Its channel has number 1,
    // since radio channels are counted apart from TV, whereas the bouquets are numbered across
    // both modes.
    QTest::newRow("getbouquet: past the end is the last")
        << QByteArray("/control/getbouquet?bouquet=99&mode=RADIO")
        << utf8("1 " + radio + " Deutschlandfunk\n\r\n");
    QTest::newRow("getbouquet without a bouquet: all")
        << QByteArray("/control/getbouquet?mode=TV") << utf8(tv + zdfvision + "\r\n");
    QTest::newRow("getbouquet with the running titles")
        << QByteArray("/control/getbouquet?bouquet=1&mode=TV&epg=true")
        << utf8("1 " + dasErste +
                " Das Erste (Tatort)\n2 b9b4040100016dcd tagesschau24 "
                "(K\xc3\xa4pt'n Blaub\xc3\xa4r)\n3 " +
                dasErsteHd + " Das Erste HD (heute journal)\n\r\n");
    QTest::newRow("getbouquet?actual, no line end")
        << QByteArray("/control/getbouquet?actual") << utf8("1");
    QTest::newRow("getbouquet without parameters")
        << QByteArray("/control/getbouquet") << utf8("error=no parameter");
    QTest::newRow("channellist, no final CRLF")
        << QByteArray("/control/channellist")
        << utf8("b9b4040100016dca Das Erste\nb9b4040100016dcd tagesschau24\n" + dasErsteHd +
                " Das Erste HD\n" + zdfHd + " ZDF HD\nb248277500012b8e ZDFinfo HD\n" + zdf +
                " ZDF\n");
    // Das Erste HD is missing because it is on another transponder than the current channel.
    QTest::newRow("currenttpchannels")
        << QByteArray("/control/currenttpchannels")
        << utf8("b9b4040100016dca Das Erste\nb9b4040100016dcd tagesschau24\n");
    // The event ids are built from the channel ids: 288511857265348611 is 0x40100016dca times
    // 65536, plus 4099. Ids and titles can be written out here because the clock is fixed.
    QTest::newRow("epg: every running event of the mode")
        << QByteArray("/control/epg")
        << utf8(dasErste +
                " 288511857265348611 Tatort\nb9b4040100016dcd 288511857265545220 "
                "K\xc3\xa4pt'n Blaub\xc3\xa4r\n" +
                dasErsteHd + " 286823006238216194 heute journal\n" + zdfHd +
                " 2843178744777412612 Nachtmagazin\nb248277500012b8e 2843178744780034052 Wetter "
                "& Verkehr\n" +
                zdf + " 303711506001170434 Der Spielfilm: Das Boot\n");
    QTest::newRow("epg?eventid with texts, LF inside info2")
        << QByteArray("/control/epg?eventid=2843178744777412612")
        << utf8("Nachtmagazin\r\nFolge 1008\r\nNachtmagazin auf ZDF HD.\nZweite Zeile der "
                "Beschreibung.\r\n");
    QTest::newRow("epg?eventid unknown: empty, no length")
        << QByteArray("/control/epg?eventid=1") << utf8("");
    QTest::newRow("message?popup")
        << QByteArray("/control/message?popup=Aufnahme+startet&timeout=5") << plain("ok");
    QTest::newRow("message without text") << QByteArray("/control/message") << plain("error");
    // Unlike an empty 200 answer, the 404 does state a Content-Length of 0, and it has no
    // Last-Modified.
    QTest::newRow("unknown function")
        << QByteArray("/control/nosuchthing")
        << "HTTP/1.0 404 Not Found\r\nContent-Type: text/html\r\nCache-Control: no-cache\r\n"
           "Server: nhttpd/3.6.0 (yhttpd_core/1.3.2)\r\nDate: " +
               date + "\r\nConnection: close\r\nContent-Length: 0\r\n\r\n";
}

void TestDboxSimToday::answersAsTheFirmwareDoes()
{
    QFETCH(QByteArray, target);
    QFETCH(QByteArray, answer);
    QCOMPARE(rawGet(m_address, httpPort, target), answer);
}

void TestDboxSimToday::guideAroundNow_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("duration"); // of every event; 0: by its kind

    QTest::newRow("programmes as long as their kind") << QStringList() << 0;
    // Minutes on the command line, seconds in the guide: 1 gives 60.
    QTest::newRow("one-minute programmes") << QStringList{"--guide-event-minutes", "1"} << 60;
}

void TestDboxSimToday::guideAroundNow()
{
    QFETCH(QStringList, options);
    QFETCH(int, duration);
    const QString address = freeLoopbackAddress({httpPort});
    DboxSimProcess simulator(address, httpPort);
    // Without --clock the guide is laid around the real time, so the system's own clock can be
    // compared with it below.
    QVERIFY2(simulator.start(today + options), qPrintable(simulator.errorString()));
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const QList<Event> events = eventsOf(getBody(address, "/control/epg?" + zdfHd));
    QVERIFY(events.size() > 3);
    // The running programme first; the next one starts within two minutes.
    QVERIFY(events[0].start <= now && now < events[0].start + events[0].duration);
    QVERIFY(events[1].start > now && events[1].start <= now + 120);
    // The guide has no gaps: each further programme starts where the one before it ends and has
    // the next id. Shifting an id right by 16 bits leaves the channel's 48-bit id.
    for (qsizetype i = 1; i < events.size(); ++i) {
        QCOMPARE(events[i].start, events[i - 1].start + events[i - 1].duration);
        QCOMPARE(events[i].id, events[i - 1].id + 1);
        QCOMPARE(events[i].id >> 16, 0x277500012b66u);
        if (duration)
            QCOMPARE(events[i].duration, qint64(duration));
    }
    if (!duration)
        QVERIFY(std::any_of(events.begin(), events.end(), [&](const Event& event) {
            return event.duration != events[0].duration;
        }));
    // The guide reaches more than three days ahead. With one-minute programmes that takes over
    // 4320 events, so the answer gets long.
    QVERIFY(events.last().start > now + 3 * 86400);
    // The 48-bit id gives the same guide.
    QCOMPARE(eventsOf(getBody(address, "/control/epg?277500012b66")).size(), events.size());
    // With texts: a block per event.
    const QByteArray blocks = getBody(address, "/control/epg?id=" + zdfHd);
    // A block is the three numbers on one line, then the title, then the texts, which begin with
    // "Folge". An empty line closes it, which is what the count of double line feeds below relies
    // on.
    QVERIFY(blocks.startsWith(
        QByteArray::number(events[0].id) + ' ' + QByteArray::number(events[0].start) + ' ' +
        QByteArray::number(events[0].duration) + '\n' + events[0].title + "\nFolge "));
    QCOMPARE(blocks.count("\n\n"), events.size());

    // A programme moved by the broadcaster: the guide says its new time.
    const Event next = events[1];
    QVERIFY2(simulator.act(QStringLiteral("move-event %1 30").arg(next.id)),
             qPrintable(simulator.errorString()));
    const QList<Event> moved = eventsOf(getBody(address, "/control/epg?" + zdfHd));
    // Looked up by its id, which a move leaves alone, because its place in the list may change.
    // The 30 minutes of the console line are 1800 seconds in the guide.
    const auto found = std::find_if(moved.begin(), moved.end(),
                                    [&](const Event& event) { return event.id == next.id; });
    QVERIFY(found != moved.end());
    QCOMPARE(found->start, next.start + 1800);
    QVERIFY(!simulator.act(QStringLiteral("move-event 12345 30")));
    QCOMPARE(simulator.errorString(), QStringLiteral("error: no event has the id 12345"));
}

void TestDboxSimToday::zapChangesTheCurrentChannel_data()
{
    QTest::addColumn<QByteArray>("target"); // empty: the console line
    QTest::addColumn<QString>("line");
    QTest::addColumn<QByteArray>("current");

    QTest::newRow("64-bit id") << QByteArray("/control/zapto?" + zdfHd) << QString() << zdfHd;
    QTest::newRow("48-bit id: ok, but no zap")
        << QByteArray("/control/zapto?277500012b66") << QString() << dasErste;
    QTest::newRow("unknown id: ok, but no zap")
        << QByteArray("/control/zapto?1234") << QString() << dasErste;
    // In a query + stands for a space, so this asks for "zdf hd".
    QTest::newRow("name, any case")
        << QByteArray("/control/zapto?name=zdf+hd") << QString() << zdfHd;
    QTest::newRow("radio mode") << QByteArray("/control/setmode?radio") << QString() << radio;
    QTest::newRow("console") << QByteArray() << QString("zap " + dasErsteHd) << dasErsteHd;
}

void TestDboxSimToday::zapChangesTheCurrentChannel()
{
    QFETCH(QByteArray, target);
    QFETCH(QString, line);
    QFETCH(QByteArray, current);
    const QString address = freeLoopbackAddress({httpPort});
    DboxSimProcess simulator(address, httpPort);
    QVERIFY2(simulator.start(today), qPrintable(simulator.errorString()));
    if (target.isEmpty())
        QVERIFY2(simulator.act(line), qPrintable(simulator.errorString()));
    else
        QCOMPARE(getBody(address, target), QByteArray("ok"));
    // The "ok" alone proves nothing, since ids that lead nowhere get it too. The current channel
    // is therefore asked for, in two ways.
    QCOMPARE(getBody(address, "/control/zapto"), current + '\n');
    QVERIFY(getBody(address, "/control/getchannelid").startsWith("id=" + current + '\n'));
}

void TestDboxSimToday::streamsTheChosenChannel_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<int>("serviceId");
    QTest::addColumn<QList<int>>("streamTypes"); // of the PMT, by PID

    const QList<int> sd{0x02, 0x03, 0x06};
    // The service id is the low 16 bits of the channel id: bb84043700016d66 gives 0x6d66.
    QTest::newRow("SD by id") << QByteArray("GET /id=" + zdf + " HTTP/1.1") << 0x6d66 << sd;
    QTest::newRow("HD by id: H.264, AC3, AAC, teletext, subtitles")
        << QByteArray("GET /id=" + zdfHd + " HTTP/1.1") << 0x2b66
        << QList<int>{0x1b, 0x06, 0x0f, 0x06, 0x06};
    QTest::newRow("radio: no video")
        << QByteArray("GET /id=" + radio + " HTTP/1.1") << 0x6dee << QList<int>{0x03};
    QTest::newRow("the current channel") << QByteArray("GET / HTTP/1.0") << 0x6dca << sd;
    // A short id does not get the request refused: the current channel comes instead, recognised
    // by the service id of Das Erste, 0x6dca.
    QTest::newRow("48-bit id: the current channel")
        << QByteArray("GET /id=277500012b66 HTTP/1.1") << 0x6dca << sd;
    QTest::newRow("dBox2 PIDs: the current channel")
        << QByteArray("GET /0,100,101,102") << 0x6dca << sd;
}

void TestDboxSimToday::streamsTheChosenChannel()
{
    QFETCH(QByteArray, request);
    QFETCH(int, serviceId);
    QFETCH(QList<int>, streamTypes);
    const QString address = freeLoopbackAddress({httpPort, streamPort});
    DboxSimProcess simulator(address, httpPort);
    QVERIFY2(simulator.start(withStreams), qPrintable(simulator.errorString()));
    QTcpSocket socket;
    QByteArray received;
    QCOMPARE(requestStream(socket, address, request, &received), StreamAnswer::Streams);
    // Read on to the next PAT and PMT.
    QDeadlineTimer deadline(10000);
    std::optional<int> pmtPid;
    StreamInspection::ProgramMap map;
    while (map.version < 0 && !deadline.hasExpired()) {
        // Packets are counted from the first sync byte, 0x47. Each round goes through all that has
        // come so far, because a packet cut off at the end is complete only after more data.
        const qsizetype start = received.indexOf(char(0x47));
        for (const std::uint8_t* packet : StreamInspection::packetsOf(received.mid(start))) {
            const QByteArray section = StreamInspection::sectionIn(packet);
            const int pid = StreamInspection::pidOf(packet);
            if (pid == 0 && section.size() > 12) {
                // Entries of four bytes lie between the 8-byte head and the 4-byte CRC: two bytes
                // of service id, then two with the PID in the low 13 bits. In a section of 16
                // bytes the loop runs once, at 8.
                for (qsizetype at = 8; at + 4 <= section.size() - 4; at += 4) {
                    if ((std::uint8_t(section[at]) << 8 | std::uint8_t(section[at + 1])) ==
                        serviceId)
                        pmtPid = (section[at + 2] & 0x1F) << 8 | std::uint8_t(section[at + 3]);
                }
            } else if (pmtPid && pid == *pmtPid && !section.isEmpty()) {
                // The PID is known only after the PAT. A PMT that came ahead of it is skipped at
                // first, and the next round, which starts over, finds it.
                map = StreamInspection::readProgramMap(section);
            }
        }
        if (map.version < 0 && socket.waitForReadyRead(1000))
            received += socket.readAll();
    }
    QVERIFY2(pmtPid, "the PAT lists no programme of the channel's service id");
    QList<int> types;
    // std::map is sorted by PID, so the types come in PID order and not in the order of the PMT.
    for (const auto& [pid, stream] : map.streams)
        types << stream.streamType;
    QCOMPARE(types, streamTypes);
}

void TestDboxSimToday::tunersLimitTheStreams()
{
    const QString address = freeLoopbackAddress({httpPort, streamPort});
    DboxSimProcess simulator(address, httpPort);
    QVERIFY2(simulator.start(withStreams), qPrintable(simulator.errorString()));
    // Live on Das Erste; ZDF HD takes the second tuner, Das Erste HD the live one (a full zap).
    QTcpSocket zdfHdStream, dasErsteHdStream, zdfStream, zdfInfoStream;
    // The socket is kept until it is aborted below, since an open stream is what holds a tuner.
    QCOMPARE(requestStream(zdfHdStream, address, "GET /id=" + zdfHd), StreamAnswer::Streams);
    QCOMPARE(getBody(address, "/control/zapto"), dasErste + '\n');
    // With both tuners taken, a third transponder takes over the live one and the current channel
    // goes with it. The request for ZDF HD had left the current channel alone.
    QCOMPARE(requestStream(dasErsteHdStream, address, "GET /id=" + dasErsteHd),
             StreamAnswer::Streams);
    QCOMPARE(getBody(address, "/control/zapto"), dasErsteHd + '\n');
    // The third transponder finds no tuner; a channel of a tuned one does.
    QCOMPARE(requestStream(zdfStream, address, "GET /id=" + zdf), StreamAnswer::Refused);
    // ZDFinfo HD is on the transponder of ZDF HD and shares its tuner.
    QCOMPARE(requestStream(zdfInfoStream, address, "GET /id=b248277500012b8e"),
             StreamAnswer::Streams);
    // A tuner freed serves again.
    zdfHdStream.abort();
    // Both streams of that transponder must end before its tuner is free.
    zdfInfoStream.abort();
    QTcpSocket again;
    // The box may notice the closed sockets a moment later, so the request is repeated until it is
    // served; requestStream drops the earlier try when it starts.
    QTRY_COMPARE(requestStream(again, address, "GET /id=" + zdf), StreamAnswer::Streams);
    // One tuner less: nothing beyond what runs.
    again.abort();
    QVERIFY2(simulator.act("tuners 1"), qPrintable(simulator.errorString()));
    QTcpSocket single;
    // dasErsteHdStream is still open and holds the one tuner left.
    QTRY_COMPARE(requestStream(single, address, "GET /id=" + zdfHd), StreamAnswer::Refused);
}

void TestDboxSimToday::standby()
{
    const QString address = freeLoopbackAddress({httpPort, streamPort});
    DboxSimProcess simulator(address, httpPort);
    QVERIFY2(simulator.start(withStreams), qPrintable(simulator.errorString()));
    QCOMPARE(getBody(address, "/control/standby?on"), QByteArray("ok"));
    QCOMPARE(getBody(address, "/control/standby"), QByteArray("on\r\n"));
    QCOMPARE(getBody(address, "/control/getmode"), QByteArray("standby\r\n"));
    // No current channel in standby; a channel by its id is tuned.
    QTcpSocket current, unknown, byId;
    QCOMPARE(requestStream(current, address, "GET / HTTP/1.0"), StreamAnswer::Refused);
    // An id that names no channel would fall back on the current one, and in standby there is
    // none.
    QCOMPARE(requestStream(unknown, address, "GET /id=1234"), StreamAnswer::Refused);
    QCOMPARE(requestStream(byId, address, "GET /id=" + zdf), StreamAnswer::Streams);

    QVERIFY2(simulator.act("standby off"), qPrintable(simulator.errorString()));
    QCOMPARE(getBody(address, "/control/standby"), QByteArray("off\r\n"));
    QTcpSocket awake;
    QCOMPARE(requestStream(awake, address, "GET / HTTP/1.0"), StreamAnswer::Streams);
}

void TestDboxSimToday::runningStreamEnds_data()
{
    QTest::addColumn<QString>("stopLine");
    QTest::addColumn<QString>("resumeLine");
    // A query whose answer changes while the stream is stopped, which shows that the console line
    // took effect beyond the stream itself.
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<QByteArray>("meanwhile"); // the target's body meanwhile
    QTest::addColumn<int>("refusal");          // a StreamAnswer

    // Switched off, nothing answers: no body, no stream header.
    QTest::newRow("power") << "power off"
                           << "power on" << QByteArray("/control/info") << QByteArray()
                           << int(StreamAnswer::Other);
    // The box's own recording takes the channel.
    QTest::newRow("box recording")
        << QString("box-record " + zdf) << "box-record off" << QByteArray("/control/setmode?status")
        << QByteArray("on\r\n") << int(StreamAnswer::Refused);
}

void TestDboxSimToday::runningStreamEnds()
{
    QFETCH(QString, stopLine);
    QFETCH(QString, resumeLine);
    QFETCH(QByteArray, target);
    QFETCH(QByteArray, meanwhile);
    QFETCH(int, refusal);
    const QString address = freeLoopbackAddress({httpPort, streamPort});
    DboxSimProcess simulator(address, httpPort);
    QVERIFY2(simulator.start(withStreams), qPrintable(simulator.errorString()));
    QTcpSocket running;
    QCOMPARE(requestStream(running, address, "GET /id=" + zdf), StreamAnswer::Streams);
    QVERIFY2(simulator.act(stopLine), qPrintable(simulator.errorString()));
    // QTRY_COMPARE runs the event loop while it waits, and the socket needs that to notice that
    // the box has closed it.
    QTRY_COMPARE(running.state(), QAbstractSocket::UnconnectedState);
    QCOMPARE(getBody(address, target), meanwhile);
    QTcpSocket refused;
    QTRY_COMPARE(int(requestStream(refused, address, "GET /id=" + zdf)), refusal);

    QVERIFY2(simulator.act(resumeLine), qPrintable(simulator.errorString()));
    // A difference is all that is asked for, as the table holds no normal answer. Neither this
    // query nor the next request is repeated, so act() must not return before the line has taken
    // effect.
    QVERIFY(getBody(address, target) != meanwhile);
    QTcpSocket again;
    QCOMPARE(requestStream(again, address, "GET /id=" + zdf), StreamAnswer::Streams);
}

void TestDboxSimToday::wrongConsoleLines_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("report");

    QTest::newRow("record: no commands today")
        << "record"
        << "error: today's receiver sends no commands; expected a line of dboxsim "
           "--help, not \"record\"";
    QTest::newRow("zap to an unknown id") << "zap 1234"
                                          << "error: no channel has the id 1234";
    QTest::newRow("no tuner") << "tuners 0"
                              << "error: tuners wants a count of at least 1";
    QTest::newRow("move-event without minutes")
        << "move-event 1 x"
        << "error: move-event wants an event id and minutes, in decimal";
}

void TestDboxSimToday::wrongConsoleLines()
{
    QFETCH(QString, line);
    QFETCH(QString, report);
    const QString address = freeLoopbackAddress({httpPort});
    DboxSimProcess simulator(address, httpPort);
    QVERIFY2(simulator.start(today), qPrintable(simulator.errorString()));
    QVERIFY(!simulator.act(line));
    // The whole text is compared, not just its start, so rewording a message in the simulator
    // means changing its row too.
    QCOMPARE(simulator.errorString(), report);
    // Nothing changed.
    QCOMPARE(getBody(address, "/control/zapto"), dasErste + '\n');
}

// Sets up a QCoreApplication without a GUI. The .moc file is included because the Q_OBJECT class
// is defined in a .cpp file, and it has to come after the class.
QTEST_GUILESS_MAIN(TestDboxSimToday)
#include "TestDboxSimToday.moc"
