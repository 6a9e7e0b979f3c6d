/*
 * Splits an address into host and port, then tries one blocking TCP connect; no HTTP request is
 * sent. An unreadable address ends the check before a socket is made.
 */
#include "HostProbe.h"

#include <QTcpSocket>

#include <optional>

namespace {

struct Endpoint
{
    QString host;
    quint16 port = HostProbe::DefaultPort;
};

std::optional<quint16> readPort(const QString& text)
{
    // toUShort fails above 65535 and on an empty text; 0 converts, so it is refused separately.
    bool ok = false;
    const quint16 port = text.toUShort(&ok);
    if (!ok || port == 0)
        return std::nullopt;
    return port;
}

std::optional<Endpoint> readAddress(const QString& address)
{
    Endpoint endpoint;
    // Unset means no port was given and the default stays; set but empty, as in "host:", is an
    // error.
    std::optional<QString> portText;
    if (address.startsWith(u'[')) {
        const qsizetype close = address.indexOf(u']');
        if (close < 0)
            return std::nullopt;
        // For "[::1]:8080" close is 4, so the host is "::1" and rest is ":8080".
        endpoint.host = address.mid(1, close - 1);
        const QString rest = address.mid(close + 1);
        if (!rest.isEmpty()) {
            if (!rest.startsWith(u':'))
                return std::nullopt;
            portText = rest.mid(1);
        }
    } else if (address.count(u':') == 1) {
        // Exactly one colon means host and port; an IPv6 address has at least two and falls to the
        // last branch.
        const qsizetype colon = address.indexOf(u':');
        endpoint.host = address.left(colon);
        portText = address.mid(colon + 1);
    } else {
        endpoint.host = address; // a name, IPv4, or IPv6 without brackets (then no port)
    }
    if (endpoint.host.isEmpty())
        return std::nullopt;
    if (portText) {
        const std::optional<quint16> port = readPort(*portText);
        if (!port)
            return std::nullopt;
        endpoint.port = *port;
    }
    return endpoint;
}

} // namespace

HostProbe& HostProbe::instance()
{
    static HostProbe probe;
    return probe;
}

bool HostProbe::IsReachable(const QString& address)
{
    const std::optional<Endpoint> endpoint = readAddress(address);
    if (!endpoint)
        return false;
    QTcpSocket socket;
    socket.connectToHost(endpoint->host, endpoint->port);
    // Blocks the calling thread until connected, refused or timed out. The socket is local, so its
    // connection ends with this call.
    return socket.waitForConnected(ConnectTimeoutMs);
}
