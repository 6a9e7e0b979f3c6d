/*
 * Builds the bytes a receiver's web server would send for a request target, without touching a
 * socket. The target is split into path and query, the path picks a helper, and the helper words
 * the body according to the query and the firmware generation. Nearly every body then gets its
 * header in the same place, and the exceptions imitate quirks of particular servers. Nothing is
 * stored between calls, so the same input gives the same answer, apart from the time when no fixed
 * clock is set.
 */
#include "ControlAnswers.h"

namespace {

struct Status
{
    int code;
    const char* reason;
};
constexpr Status Ok{200, "OK"};
constexpr Status NotFound{404, "Not Found"};
constexpr Status NotImplemented{501, "Not Implemented"};

// Only generation 3 states the body's length. The HTTP/1.0 header of the others leaves it out, so
// the client knows the end of the body by the closing of the connection.
QByteArray header(const Firmware& firmware, Status status, qsizetype bodyLength)
{
    const QByteArray statusLine = QByteArray::number(status.code) + ' ' + status.reason + "\r\n";
    if (firmware.generation == '3') {
        return "HTTP/1.1 " + statusLine + "Server: yhttpd\r\nContent-Type: text/plain\r\n" +
               "Content-Length: " + QByteArray::number(bodyLength) +
               "\r\nCache-Control: no-cache\r\nConnection: close\r\n\r\n";
    }
    return "HTTP/1.0 " + statusLine + "Content-Type: text/plain\r\n\r\n";
}

QByteArray answer(const Firmware& firmware, const QByteArray& body, Status status = Ok)
{
    return header(firmware, status, body.size()) + body;
}

QByteArray infoAnswer(const QByteArray& query, const Firmware& firmware)
{
    // "/control/info" and "/control/info?" both come here. emptyInfo outranks the generation's
    // text, and together with headerlessInfo the answer is no bytes at all.
    if (query.isEmpty()) {
        const QByteArray body = firmware.emptyInfo           ? QByteArray()
                                : firmware.generation == '3' ? QByteArray("Neutrino\n")
                                                             : QByteArray("Neutrino NG\n");
        return firmware.headerlessInfo ? body : answer(firmware, body);
    }
    if (query == "version") {
        return answer(firmware, "version=1200200905281200\ncreator=dboxsim\n"
                                "imagename=Neutrino\nhomepage=http://www.tuxbox.org\n");
    }
    if (query == "settings")
        return answer(firmware, "Boxtype Nokia\nvideooutput RGB\nvideoformat 4:3\r\n");
    // An override that is set but empty is sent as an empty body; only an unset one gives the
    // generation digit.
    if (query == "httpdversion")
        return answer(firmware,
                      firmware.httpdVersionAnswer.value_or(QByteArray(1, firmware.generation)));
    return answer(firmware, "error");
}

QByteArray clockAnswer(const QByteArray& path, const QByteArray& query, const Firmware& firmware)
{
    // With the clock fixed at 1 February 2004, 20:15, gettime answers "20:15:00" and getdate
    // "01.02.2004".
    const QDateTime now = firmware.clock.value_or(QDateTime::currentDateTime());
    if (query.isEmpty()) {
        const QString text =
            path == "/control/gettime" ? now.toString(u"HH:mm:ss") : now.toString(u"dd.MM.yyyy");
        return answer(firmware, text.toLatin1() + '\n');
    }
    // Seconds since 1970, offered under gettime only; "/control/getdate?rawtime" gets "error".
    if (path == "/control/gettime" && query == "rawtime")
        return answer(firmware, QByteArray::number(now.toSecsSinceEpoch()) + '\n');
    return answer(firmware, "error");
}

QByteArray epgAnswer(const QByteArray& query, const Firmware& firmware, const Programme& programme)
{
    // The whole query must match, so a further parameter after the id makes the event an unknown
    // one.
    if (query == "eventid=" + programme.epgId.toLatin1()) {
        // Three fields, each ended by CR LF; the receiver's EPG texts are Latin-1.
        return answer(firmware, (programme.epgTitle + "\r\n" + programme.info1 + "\r\n" +
                                 programme.info2 + "\r\n")
                                    .toLatin1());
    }
    // An unknown event: yhttpd sends nothing; old nhttpd falls through into a second answer.
    if (firmware.generation == '3')
        return answer(firmware, {});
    // The body is itself a complete answer, so the client finds a second status line and header
    // before the word "error". The length 5 goes unused, as generation 3 has already returned.
    return answer(firmware, header(firmware, Ok, 5) + "error");
}

QByteArray messageAnswer(const QByteArray& query, const Firmware& firmware)
{
    if (firmware.generation == '1')
        return answer(firmware, "404 : Not Found", NotFound);
    // The message text after the equals sign is not looked at, so an empty one is "ok" too.
    if (query.startsWith("popup=") || query.startsWith("nmsg="))
        return answer(firmware, "ok");
    return answer(firmware, "error");
}

QByteArray popupAnswer(const Firmware& firmware)
{
    // Each generation turns this path down in its own way except the first, which knows it.
    // Generation 3 falls under default and answers 501 with an empty body.
    switch (firmware.generation) {
    case '1':
        return answer(firmware, "ok");
    case '2':
        return answer(firmware, "404 : Not Found", NotFound);
    default:
        return answer(firmware, {}, NotImplemented);
    }
}

} // namespace

QByteArray controlAnswer(const QByteArray& target, const Firmware& firmware,
                         const Programme& programme)
{
    // Split at the first question mark; later ones stay in the query. "/control/epg?eventid=7"
    // gives "/control/epg" and "eventid=7".
    const qsizetype questionMark = target.indexOf('?');
    const QByteArray path = questionMark < 0 ? target : target.left(questionMark);
    const QByteArray query = questionMark < 0 ? QByteArray() : target.mid(questionMark + 1);

    if (path == "/control/info")
        return infoAnswer(query, firmware);
    if (path == "/control/gettime" || path == "/control/getdate")
        return clockAnswer(path, query, firmware);
    if (path == "/control/epg")
        return epgAnswer(query, firmware, programme);
    if (path == "/control/message")
        return messageAnswer(query, firmware);
    // The oldest server took the text right after "popup" ("/control/popup?text" or "=text").
    if (path.startsWith("/control/popup"))
        return popupAnswer(firmware);
    // The text repeats the status in the body, as the other refusals with 404 do.
    return answer(firmware, "404 : Not Found", NotFound);
}
