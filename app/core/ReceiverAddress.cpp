/*
 * Compares a peer with the configured host, resolving a name on each call, which blocks until the
 * lookup ends.
 */
#include "ReceiverAddress.h"

#include <QHostInfo>
#include <QUrl>

namespace {

QString hostOf(const QString& address)
{
    // The scheme lets QUrl split off the port: "dbox:80" gives "dbox".
    const QUrl url = QUrl::fromUserInput("http://" + address.trimmed());
    return url.host();
}

} // namespace

bool isConfiguredReceiver(const QString& dboxIpAddress, const QHostAddress& peer)
{
    const QString host = hostOf(dboxIpAddress);
    if (host.isEmpty())
        return false;
    QList<QHostAddress> addresses;
    if (QHostAddress literal; literal.setAddress(host))
        addresses << literal;
    else
        addresses = QHostInfo::fromName(host).addresses();
    for (const QHostAddress& address : addresses) {
        // Lets an IPv4 peer match when it is reported in IPv6-mapped form.
        if (address.isEqual(peer, QHostAddress::ConvertV4MappedToIPv4))
            return true;
    }
    return false;
}
