/*
 * Checks, without a running server, the rules that decide who gets the web page: which peers and
 * Host headers count as this machine, which typed passwords match a stored hash and how long a
 * guessing address waits. It also checks the URL that this machine's browser opens. Where a slot
 * has a _data slot of the same name, that one fills a table and the slot runs once for each row.
 * The throttle test builds up state from call to call, so the order of its steps matters.
 */
#include "app/web/LoginThrottle.h"
#include "app/web/WebAccess.h"
#include "app/web/WebPassword.h"
#include "app/web/WebSettings.h"

#include <QTest>

class TestWebAccess : public QObject
{
    Q_OBJECT

private slots:
    void thisMachine_data()
    {
        QTest::addColumn<QString>("peer");
        QTest::addColumn<bool>("thisMachine");
        QTest::newRow("127.0.0.1") << "127.0.0.1" << true;
        QTest::newRow("::1") << "::1" << true;
        QTest::newRow("IPv4-mapped") << "::ffff:127.0.0.1" << true;
        // Another loopback address plays a LAN client in the tests; a container's bridge may
        // forward from one, too.
        QTest::newRow("127.0.0.7") << "127.0.0.7" << false;
        QTest::newRow("LAN") << "192.168.0.20" << false;
        QTest::newRow("IPv6 LAN") << "fe80::1" << false;
    }
    void thisMachine()
    {
        QFETCH(QString, peer);
        QFETCH(bool, thisMachine);
        QCOMPARE(WebAccess::isThisMachine(QHostAddress(peer)), thisMachine);
    }

    void hostHeader_data()
    {
        QTest::addColumn<QByteArray>("host");
        QTest::addColumn<bool>("thisMachine");
        QTest::newRow("localhost") << QByteArray("localhost:9780") << true;
        QTest::newRow("loopback") << QByteArray("127.0.0.1:9780") << true;
        QTest::newRow("loopback, no port") << QByteArray("127.0.0.1") << true;
        QTest::newRow("IPv6 loopback") << QByteArray("[::1]:9780") << true;
        QTest::newRow("another name") << QByteArray("evil.example:9780") << false;
        // A check for the prefix "localhost" alone would let this name through.
        QTest::newRow("localhost as a subdomain") << QByteArray("localhost.evil.example") << false;
        QTest::newRow("user info") << QByteArray("evil@127.0.0.1") << false;
        QTest::newRow("path") << QByteArray("127.0.0.1/x") << false;
        QTest::newRow("none") << QByteArray() << false;
    }
    void hostHeader()
    {
        QFETCH(QByteArray, host);
        QFETCH(bool, thisMachine);
        QCOMPARE(WebAccess::namesThisMachine(host), thisMachine);
    }

    // What "Webseite öffnen" opens: this machine's browser reaches every interface through
    // 127.0.0.1.
    void pageUrl_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("url");
        QTest::newRow("loopback") << "127.0.0.1" << "http://127.0.0.1:9780/";
        QTest::newRow("every IPv4 interface") << "0.0.0.0" << "http://127.0.0.1:9780/";
        QTest::newRow("every interface") << "::" << "http://127.0.0.1:9780/";
        QTest::newRow("IPv6 loopback") << "::1" << "http://[::1]:9780/";
        QTest::newRow("LAN address") << "192.168.0.5" << "http://192.168.0.5:9780/";
    }
    void pageUrl()
    {
        QFETCH(QString, address);
        QFETCH(QString, url);
        // The extra parentheses keep the commas between the braces from splitting the macro's
        // arguments.
        QCOMPARE((WebSettings{true, address, 9780, {}}.pageUrl()), url);
    }

    void password_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("matches");
        QTest::newRow("right") << "Kennwort ä€" << true;
        QTest::newRow("wrong") << "Kennwort ae€" << false;
        QTest::newRow("empty") << "" << false;
        // The trailing space counts: a typed password is not trimmed before it is compared.
        QTest::newRow("longer") << "Kennwort ä€ " << false;
    }
    void password()
    {
        QFETCH(QString, typed);
        QFETCH(bool, matches);
        // matches() is not given the count of 1000, so it has to take it from the stored text.
        const QString stored = WebPassword::hash("Kennwort ä€", 1000);
        QVERIFY(!stored.contains("Kennwort"));
        QCOMPARE(WebPassword::matches(typed, stored), matches);
    }
    // Each hash has a salt of its own, so equal passwords do not show as equal hashes.
    void passwordIsSalted()
    {
        QVERIFY(WebPassword::hash("x", 1000) != WebPassword::hash("x", 1000));
        // The stored text has four fields split by $: scheme, iterations, salt and hash. Field 1
        // is the count, here the default one, since this call names none.
        QCOMPARE(WebPassword::hash("x").section('$', 1, 1),
                 QString::number(WebPassword::Iterations));
    }
    void storedPasswordOfAnotherForm_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("the password itself") << "geheim";
        QTest::newRow("another scheme") << "sha1$1000$c2FsdA==$AAAA";
        // The count is read from the stored text, and a billion rounds would hold up a login for
        // minutes.
        QTest::newRow("too many iterations") << "pbkdf2-sha256$999999999$c2FsdA==$"
                                                "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=";
        QTest::newRow("no Base64") << "pbkdf2-sha256$1000$!!$!!";
        QTest::newRow("short hash") << "pbkdf2-sha256$1000$c2FsdA==$AAAA";
    }
    void storedPasswordOfAnotherForm()
    {
        QFETCH(QString, stored);
        QVERIFY(!WebPassword::matches("geheim", stored));
    }

    void throttleWaitsLongerEachMiss()
    {
        LoginThrottle throttle;
        const QHostAddress guesser("192.168.0.66");
        // The wait is asked for before each miss, so the last free attempt is still seen to be
        // free; the miss after it starts the first wait.
        for (int miss = 0; miss < LoginThrottle::FreeAttempts; ++miss) {
            QCOMPARE(throttle.waitMs(guesser), qint64(0));
            throttle.failed(guesser);
        }
        // The wait runs down from the moment of the miss, so a second is allowed for the time
        // until it is asked for.
        QVERIFY(throttle.waitMs(guesser) > LoginThrottle::FirstWaitMs - 1000);
        throttle.failed(guesser);
        // One miss more doubles the wait.
        QVERIFY(throttle.waitMs(guesser) > 2 * LoginThrottle::FirstWaitMs - 1000);
        // Misses count for each address by itself, so the neighbour does not wait.
        QCOMPARE(throttle.waitMs(QHostAddress("192.168.0.67")), qint64(0));
        // A success ends a wait that is still running.
        throttle.succeeded(guesser);
        QCOMPARE(throttle.waitMs(guesser), qint64(0));
    }
};

QTEST_GUILESS_MAIN(TestWebAccess)
#include "TestWebAccess.moc"
