/*
 * Drives a running web server over loopback sockets and checks what a browser would see: pages,
 * headers, login, sessions, live updates and limits. UnstartedWeb builds the recording server, the
 * two feeds on it and the web server on top; WebFixture adds the addresses and starts it. Client
 * and server share the test's thread, so an answer can come only while the client waits with the
 * event loop running. Each test row builds its own fixture, which keeps sessions, failed logins
 * and open connections out of the next row.
 */
#include "WebClient.h"
#include "app/core/tests/RecordingServerFixture.h"
#include "app/web/MessageFeed.h"
#include "app/web/StatusFeed.h"
#include "app/web/WebConnections.h"
#include "app/web/WebPassword.h"
#include "app/web/WebServer.h"
#include "tools/dboxsim/support/FreeLoopback.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <memory>

namespace {

constexpr quint16 WebPort = 9780;
const QByteArray Password = "Sehr geheim 1";
const QByteArray Json = "application/json";

// A body that is not JSON, or whose top level is not an object, gives an empty object, so a check
// for a field fails instead of crashing.
QJsonObject jsonOf(const WebAnswer& answer)
{
    return QJsonDocument::fromJson(answer.body).object();
}

// The session cookie a login set, as a browser sends it back.
QByteArray sessionCookieOf(const WebAnswer& answer)
{
    // Keeps the name=value before the first semicolon and drops attributes such as HttpOnly.
    // Without the header the result is empty, since splitting an empty text still gives one part.
    return answer.header("Set-Cookie").split(';').first();
}

// A web server, not started, before a recording server whose receiver does not answer.
struct UnstartedWeb
{
    // The members stand in order of need: each later one is built from earlier ones. They are
    // destroyed in reverse, so the web server goes before the feeds and the feeds before the
    // recording server.
    RecordingServerFixture recording{freeLoopbackAddress()};
    StatusFeed status{recording.server};
    MessageFeed messages{recording.server.display()};
    WebServer web{status, messages};
};

// Tevox's web server on a loopback address of the test's own; "LAN" clients connect from a
// second loopback address.
struct WebFixture : UnstartedWeb
{
    // The base is complete before this body runs, so web can be started here. A start that fails
    // leaves its text in problem instead of ending the test; a test that wants a clear message
    // compares problem with an empty string first.
    explicit WebFixture(bool withPassword = false)
        : address(freeLoopbackAddress({WebPort})), lanAddress(freeLoopbackAddress())
    {
        // Few iterations: the tests try many logins, and the count travels with the hash.
        problem = web.start(
            {true, address, WebPort, withPassword ? WebPassword::hash(Password, 1000) : QString()});
    }

    WebClient local() const { return WebClient(address, WebPort); }
    WebClient lan() const { return WebClient(address, WebPort, lanAddress); }

    // Returns the answer without touching the client's cookie, so a client stays logged out until
    // the test copies the cookie from the answer.
    WebAnswer login(WebClient& client, const QByteArray& password) const
    {
        return client.request("POST", "/api/login",
                              QJsonDocument(QJsonObject{{"password", QString(password)}}).toJson(),
                              {{"Content-Type", Json}});
    }

    QString address;
    QString lanAddress;
    QString problem;
};

} // namespace

class TestWebServer : public QObject
{
    Q_OBJECT

private slots:
    // Every path and method, from this machine without a password: status, error and the type
    // or JSON field that shows the right answer came.
    void answersEveryRequest_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QString>("field"); // a field of the JSON answer
        const QByteArray html = "text/html; charset=utf-8";
        const QByteArray script = "text/javascript; charset=utf-8";
        const QByteArray json = "application/json; charset=utf-8";
        QTest::newRow("status page") << QByteArray("GET") << QByteArray("/") << 200 << html << "";
        QTest::newRow("messages page")
            << QByteArray("GET") << QByteArray("/meldungen") << 200 << html << "";
        QTest::newRow("login page")
            << QByteArray("GET") << QByteArray("/anmelden") << 200 << html << "";
        QTest::newRow("Chart.js") << QByteArray("GET") << QByteArray("/chart.js") << 200 << script
                                  << "";
        QTest::newRow("style") << QByteArray("GET") << QByteArray("/tevox.css") << 200
                               << QByteArray("text/css; charset=utf-8") << "";
        QTest::newRow("status") << QByteArray("GET") << QByteArray("/api/status") << 200 << json
                                << "receiver";
        QTest::newRow("messages") << QByteArray("GET") << QByteArray("/api/messages") << 200 << json
                                  << "messages";
        QTest::newRow("session") << QByteArray("GET") << QByteArray("/api/session") << 200 << json
                                 << "csrfToken";
        QTest::newRow("unknown page")
            << QByteArray("GET") << QByteArray("/aufnahmen") << 404 << json << "error";
        QTest::newRow("no listing")
            << QByteArray("GET") << QByteArray("/site/") << 404 << json << "error";
        // The client writes the path as it is given, so the dots do reach the server; a browser
        // would resolve them before sending.
        QTest::newRow("traversal")
            << QByteArray("GET") << QByteArray("/../../etc/passwd") << 404 << json << "error";
        // %2e is an encoded dot. Decoding it must not open a way that the plain dots do not have.
        QTest::newRow("traversal encoded")
            << QByteArray("GET") << QByteArray("/%2e%2e/%2e%2e/etc/passwd") << 404 << json
            << "error";
        // Qt names compiled-in resources with a leading colon; a request path must not be taken
        // for such a name.
        QTest::newRow("resource path")
            << QByteArray("GET") << QByteArray("/:/web/site/status.html") << 404 << json << "error";
        QTest::newRow("unknown API")
            << QByteArray("GET") << QByteArray("/api/timers") << 404 << json << "error";
        // A known path with the wrong method gives 405, an unknown path 404.
        QTest::newRow("status by POST")
            << QByteArray("POST") << QByteArray("/api/status") << 405 << json << "error";
        QTest::newRow("login by GET")
            << QByteArray("GET") << QByteArray("/api/login") << 405 << json << "error";
        QTest::newRow("PUT") << QByteArray("PUT") << QByteArray("/") << 405 << json << "error";
        QTest::newRow("DELETE") << QByteArray("DELETE") << QByteArray("/api/status") << 405 << json
                                << "error";
        QTest::newRow("POST a page")
            << QByteArray("POST") << QByteArray("/") << 405 << json << "error";
        // This machine needs no login here, but logging out is a changing request and still needs
        // the token.
        QTest::newRow("logout without CSRF token")
            << QByteArray("POST") << QByteArray("/api/logout") << 403 << json << "error";
        // The request has neither a Content-Type nor a body. The answer is 415, not the 400 for a
        // bad body, so the type is checked first.
        QTest::newRow("login without a password set")
            << QByteArray("POST") << QByteArray("/api/login") << 415 << json << "error";
    }
    void answersEveryRequest()
    {
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, path);
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        QFETCH(QString, field);
        WebFixture f;
        // Checked first, because a server that does not listen would show below only as status 0,
        // without the reason.
        QCOMPARE(f.problem, QString());
        WebClient client = f.local();
        const WebAnswer answer = client.request(method, path);
        QCOMPARE(answer.status, status);
        QCOMPARE(answer.header("Content-Type"), contentType);
        // Checked in each row, since errors need these headers as much as pages do. Only the start
        // of the policy is compared, so other directives may follow.
        QVERIFY(answer.header("Content-Security-Policy").startsWith("default-src 'self'"));
        QCOMPARE(answer.header("X-Content-Type-Options"), QByteArray("nosniff"));
        if (!field.isEmpty())
            QVERIFY2(jsonOf(answer).contains(field), answer.body.constData());
        // Having the field is not enough for an error: its text must not be empty either.
        if (status >= 400)
            QVERIFY(!jsonOf(answer).value("error").toString().isEmpty());
    }

    // Without a password the page is this machine's alone, whatever asks.
    void withoutPasswordOnlyThisMachine_data()
    {
        QTest::addColumn<bool>("fromLan");
        QTest::addColumn<QByteArray>("host");
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<int>("status");
        // An empty host leaves the header to the client, which then sends the server's own address
        // and port.
        QTest::newRow("this machine, by address")
            << false << QByteArray() << QByteArray("/api/status") << 200;
        QTest::newRow("this machine, localhost")
            << false << QByteArray("localhost:9780") << QByteArray("/api/status") << 200;
        QTest::newRow("this machine, IPv6")
            << false << QByteArray("[::1]:9780") << QByteArray("/api/status") << 200;
        // The Host header is the same as in the first row, so the refusal can only come from the
        // source address.
        QTest::newRow("LAN client, API")
            << true << QByteArray() << QByteArray("/api/status") << 403;
        QTest::newRow("LAN client, page") << true << QByteArray() << QByteArray("/") << 403;
        QTest::newRow("LAN client, session")
            << true << QByteArray() << QByteArray("/api/session") << 403;
        // A site whose name a resolver points at 127.0.0.1 reads nothing.
        QTest::newRow("rebound name")
            << false << QByteArray("evil.example:9780") << QByteArray("/api/status") << 403;
        // The name is refused without a port as well, and for a page as for the API.
        QTest::newRow("rebound name, page")
            << false << QByteArray("evil.example") << QByteArray("/") << 403;
    }
    void withoutPasswordOnlyThisMachine()
    {
        QFETCH(bool, fromLan);
        QFETCH(QByteArray, host);
        QFETCH(QByteArray, path);
        QFETCH(int, status);
        WebFixture f;
        WebClient client = fromLan ? f.lan() : f.local();
        QList<QPair<QByteArray, QByteArray>> headers;
        if (!host.isEmpty())
            headers.append({"Host", host});
        const WebAnswer answer = client.request("GET", path, {}, headers);
        QCOMPARE(answer.status, status);
    }

    // Tevox listens on another address than this machine's only once a password is set, and
    // says why it does not; a port another program holds is said, too.
    void listensOnlyWhereItMay_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("withPassword");
        QTest::addColumn<QString>("problem");
        QTest::newRow("every interface, no password")
            << "0.0.0.0" << false
            << "Webseite: Ohne Kennwort lauscht Tevox nicht auf 0.0.0.0, nur auf 127.0.0.1 oder "
               "::1; zuerst „Tevox --set-web-password“.";
        QTest::newRow("LAN address, no password")
            << "192.168.0.5" << false
            << "Webseite: Ohne Kennwort lauscht Tevox nicht auf 192.168.0.5, nur auf 127.0.0.1 "
               "oder ::1; zuerst „Tevox --set-web-password“.";
        // A password is set in this row, so the missing one cannot be the reason: the address
        // itself is refused.
        QTest::newRow("a name") << "nas.local" << true
                                << "Webseite: „nas.local“ ist keine IP-Adresse.";
    }
    void listensOnlyWhereItMay()
    {
        QFETCH(QString, address);
        QFETCH(bool, withPassword);
        QFETCH(QString, problem);
        // Not a WebFixture, which would already have started the server on an address of its own.
        UnstartedWeb f;
        QCOMPARE(f.web.start({true, address, WebPort,
                              withPassword ? WebPassword::hash(Password, 1000) : QString()}),
                 problem);
        // A refused start must leave nothing listening; port() is 0 then.
        QCOMPARE(f.web.port(), quint16(0));
    }
    void portHeldByAnotherProgram()
    {
        const QString address = freeLoopbackAddress({WebPort});
        // Lives until the end of the test, so the port stays taken while the web server tries it.
        QTcpServer other;
        QVERIFY(other.listen(QHostAddress(address), WebPort));
        UnstartedWeb f;
        QCOMPARE(f.web.start({true, address, WebPort, {}}),
                 QStringLiteral("Webseite: Port 9780 auf %1 ist schon belegt, wohl von einem "
                                "anderen Programm; die Webseite ist aus. Einen anderen Port "
                                "wählt „Tevox --set TevoxWebPort=…“.")
                     .arg(address));
        // Switched off, it does not even try.
        QCOMPARE(WebServer(f.status, f.messages).start({false, address, WebPort, {}}), QString());
    }

    // With a password a LAN client logs in first; its session is an HttpOnly, SameSite=Strict
    // cookie, and every changing request carries the session's CSRF token.
    void lanClientLogsIn()
    {
        // The steps build on one another: the client is refused, logs in, uses its session, logs
        // out and is refused again.
        WebFixture f(true);
        QCOMPARE(f.problem, QString());
        WebClient client = f.lan();
        // 401 and not the 403 of a server without a password: here logging in helps.
        QCOMPARE(client.request("GET", "/api/status").status, 401);
        QCOMPARE(client.request("GET", "/api/events").status, 401);
        // The login page and the session query stay open to a client without a session, or it
        // could not find out that it has to log in.
        QCOMPARE(client.request("GET", "/anmelden").status, 200);
        const WebAnswer session = client.request("GET", "/api/session");
        QCOMPARE(jsonOf(session).value("loggedIn"), QJsonValue(false));
        QCOMPARE(jsonOf(session).value("passwordSet"), QJsonValue(true));

        // One miss is still within the free attempts, so the right password is taken straight
        // afterwards.
        QCOMPARE(f.login(client, "falsch").status, 401);
        const WebAnswer login = f.login(client, Password);
        QCOMPARE(login.status, 200);
        const QByteArray cookie = login.header("Set-Cookie");
        QVERIFY2(cookie.contains("; HttpOnly") && cookie.contains("; SameSite=Strict") &&
                     cookie.startsWith("tevox_session="),
                 cookie.constData());
        const QByteArray csrf = jsonOf(login).value("csrfToken").toString().toLatin1();
        // A token is 32 random bytes written in hex, two digits a byte, which makes 64 characters.
        QCOMPARE(csrf.size(), 64);
        QCOMPARE(jsonOf(login).value("thisMachine"), QJsonValue(false));
        // From here on the client sends the cookie with each request.
        client.cookie = sessionCookieOf(login);
        QCOMPARE(client.request("GET", "/api/status").status, 200);
        // A foreign Host header does not matter to a session: its cookie is bound to the name.
        QCOMPARE(client.request("GET", "/api/status", {}, {{"Host", "nas.local:9780"}}).status,
                 200);

        // A browser attaches the cookie by itself, so the cookie alone must not be enough to
        // change anything.
        QCOMPARE(client.request("POST", "/api/logout").status, 403);
        QCOMPARE(
            client.request("POST", "/api/logout", {}, {{"X-CSRF-Token", "0" + csrf.mid(1)}}).status,
            403);
        // The refused logouts must have left the session open.
        QCOMPARE(client.request("GET", "/api/status").status, 200);
        const WebAnswer logout =
            client.request("POST", "/api/logout", {}, {{"X-CSRF-Token", csrf}});
        QCOMPARE(logout.status, 200);
        // Max-Age=0 makes a browser delete the cookie at once.
        QVERIFY(logout.header("Set-Cookie").contains("Max-Age=0"));
        // The test client ignores that header and still sends the old cookie, so the 401 shows
        // that the session has ended on the server too.
        QCOMPARE(client.request("GET", "/api/status").status, 401);
    }

    void loginRefusesBadInput_data()
    {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        // An HTML form can send this type but not application/json, so insisting on JSON keeps out
        // forms on other sites.
        QTest::newRow("a form") << QByteArray("application/x-www-form-urlencoded")
                                << QByteArray("password=x") << 415;
        QTest::newRow("no JSON") << Json << QByteArray("password") << 400;
        // Valid JSON, but the password has to be a string; a number is not turned into one.
        QTest::newRow("number") << Json << QByteArray(R"({"password": 5})") << 400;
        QTest::newRow("array") << Json << QByteArray(R"([1,2])") << 400;
        // These 5000 bytes are not JSON either; 413 instead of 400 shows that the size is checked
        // before the body is parsed.
        QTest::newRow("too large") << Json << QByteArray(5000, 'x') << 413;
    }
    void loginRefusesBadInput()
    {
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        // With a password set, the LAN client gets as far as the login instead of being refused
        // for its address.
        WebFixture f(true);
        WebClient client = f.lan();
        const WebAnswer answer =
            client.request("POST", "/api/login", body, {{"Content-Type", contentType}});
        QCOMPARE(answer.status, status);
        QVERIFY(!jsonOf(answer).value("error").toString().isEmpty());
    }

    // After a few wrong passwords an address waits, even with the right one; another address
    // does not.
    void loginIsRateLimited()
    {
        WebFixture f(true);
        WebClient client = f.lan();
        // Each of these is still answered with 401: the miss that uses up the free attempts starts
        // the wait, and the next request is the first to meet it.
        for (int attempt = 0; attempt < LoginThrottle::FreeAttempts; ++attempt)
            QCOMPARE(f.login(client, "rate " + QByteArray::number(attempt)).status, 401);
        const WebAnswer refused = f.login(client, Password);
        QCOMPARE(refused.status, 429);
        // A little time has passed since the last miss, so less than the full wait is left. A rest
        // of 29990 ms must still read 30 and not be cut down to 29.
        QCOMPARE(refused.header("Retry-After"), QByteArray("30"));
        QCOMPARE(jsonOf(refused).value("error").toString(),
                 QString("Zu viele falsche Kennwörter; bitte in 30 s wieder versuchen."));
        WebClient local = f.local();
        QCOMPARE(f.login(local, Password).status, 200);
    }

    // What the receiver sends is served as JSON text, never as markup: the page sets it as text.
    void hostileTextsAreJsonText()
    {
        WebFixture f;
        // The delimiter x is needed because the text itself holds a closing parenthesis followed
        // by a quote, after alert(1), which would end a plain raw string there.
        const QString hostile = R"x(<img src=x onerror="alert(1)">&amp;</script>)x";
        Programme programme;
        programme.epgTitle = hostile;
        programme.channelName = hostile;
        programme.videoPid = 101;
        programme.audioPids = {102};
        f.recording.server.engine()->record(programme);
        f.recording.server.display().showMessageLine(hostile);
        WebClient client = f.local();
        const WebAnswer status = client.request("GET", "/api/status");
        QCOMPARE(status.header("Content-Type"), QByteArray("application/json; charset=utf-8"));
        const QJsonObject recording = jsonOf(status).value("recording").toObject();
        // The parsed value equals the original, so the text came through whole: JSON escaping is
        // undone by parsing, while HTML escaping would remain and fail here.
        QCOMPARE(recording.value("title").toString(), hostile);
        QCOMPARE(recording.value("channel").toString(), hostile);
        // The bit rates so far come with the status a page opens with.
        QTRY_VERIFY(!jsonOf(client.request("GET", "/api/status"))
                         .value("recording")
                         .toObject()
                         .value("rates")
                         .toArray()
                         .isEmpty());
        const QJsonArray messages =
            jsonOf(client.request("GET", "/api/messages")).value("messages").toArray();
        // last() relies on the list running from the oldest message to the newest.
        QCOMPARE(messages.last().toObject().value("text").toString(), hostile);
        QCOMPARE(messages.last().toObject().value("level").toString(), QString("warning"));
        // Ends the recording while the fixture it runs in still exists.
        f.recording.server.engine()->GrabStop();
    }

    // The live updates: a status each second and each message as it is shown.
    void liveUpdates()
    {
        WebFixture f;
        WebClient client = f.local();
        // The stream has no Content-Length, so request() returns once the headers are in. What
        // came after them stays in the client's buffer, where readUntil() finds it.
        const WebAnswer stream = client.request("GET", "/api/events");
        QCOMPARE(stream.status, 200);
        QCOMPARE(stream.header("Content-Type"), QByteArray("text/event-stream"));
        // The text is matched as it goes over the wire. freeSpace stands first because QJsonObject
        // writes its keys in sorted order.
        QVERIFY(client.readUntil("event: status\ndata: {\"freeSpace\"").contains("\"receiver\""));
        // Shown only after the stream is open, so it has to arrive as an event of its own.
        f.recording.server.display().showMessageLine("Noch 3 Minuten");
        // readUntil() returns the whole buffer, so the earlier status events are in it as well.
        const QByteArray events = client.readUntil("Noch 3 Minuten");
        QVERIFY2(events.contains("event: message\ndata: {\""), events.constData());
        // The stream outlives the idle limit of ordinary connections.
        QVERIFY(client.socket().state() == QAbstractSocket::ConnectedState);
    }

    // More connections than the bound are closed at once; the server keeps serving.
    void connectionsAreBounded()
    {
        WebFixture f;
        // Held by pointer because a WebClient contains a socket, which can be neither copied nor
        // moved when the vector grows.
        std::vector<std::unique_ptr<WebClient>> clients;
        for (int i = 0; i < WebConnections::MostConnections; ++i) {
            clients.push_back(std::make_unique<WebClient>(f.address, WebPort));
            QVERIFY(clients.back()->connect());
        }
        // The system completes a connection before the server has accepted it, so the count is
        // waited for, not read once.
        QTRY_COMPARE(f.web.connections()->openConnections(), WebConnections::MostConnections);
        WebClient extra = f.local();
        // The connection is closed without a reply, so the status stays 0 and no HTTP error comes.
        QCOMPARE(extra.request("GET", "/api/status").status, 0);
        // Destroying the clients closes their sockets. The server learns of it only in the event
        // loop, hence the second wait.
        clients.clear();
        QTRY_COMPARE(f.web.connections()->openConnections(), 0);
        // The same client serves again: request() connects anew when its socket is no longer
        // connected.
        QCOMPARE(extra.request("GET", "/api/status").status, 200);
    }

    // A request larger than a connection may hold is never taken in whole: the connection
    // stops reading at its bound, and what the client sends stays with the client. The server
    // goes on serving others.
    void oversizedRequestIsNotTakenIn()
    {
        WebFixture f;
        WebClient big = f.local();
        // Connected by hand, since request() would wait for an answer that is not due here.
        QVERIFY(big.connect());
        // 64 MiB is far more than the system's socket buffers usually hold, so what stays unsent
        // shows that the server has stopped reading.
        constexpr qint64 Sent = 64 * 1024 * 1024;
        // The announced 100000000 bytes are more than the 67108864 sent below, so the request
        // stays incomplete even if everything arrived.
        big.socket().write("POST /api/logout HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: "
                           "100000000\r\n\r\n");
        big.socket().write(QByteArray(Sent, 'x'));
        // Waits until more than 1 MiB has left the client, so the transfer is under way before
        // anything is measured.
        QTRY_VERIFY(big.socket().bytesToWrite() < Sent - 1024 * 1024);
        WebClient client = f.local();
        // The event loop runs during this request, so the large connection has its chance to read
        // on.
        QCOMPARE(client.request("GET", "/api/status").status, 200);
        // More than 32 MiB must still wait in the client. Half is a loose bound that leaves room
        // for what the connection and the system's buffers hold.
        QVERIFY2(big.socket().bytesToWrite() > Sent / 2,
                 qPrintable(QString::number(big.socket().bytesToWrite())));
        // The large request has had no answer, not even an error.
        QCOMPARE(big.socket().bytesAvailable(), 0);
    }
};

QTEST_GUILESS_MAIN(TestWebServer)
#include "TestWebServer.moc"
