/*
 * Settles by address alone what counts as this machine: for a request's peer, for the address to
 * listen on and for the Host header. It keeps no state.
 */
#include "WebAccess.h"

#include <QUrl>

namespace WebAccess {

bool isThisMachine(const QHostAddress& peer)
{
    bool mapped = false;
    const quint32 v4 = peer.toIPv4Address(&mapped);
    if (mapped)
        return v4 == QHostAddress(QHostAddress::LocalHost).toIPv4Address();
    return peer == QHostAddress(QHostAddress::LocalHostIPv6);
}

QString listenProblem(const QString& addressSetting, bool passwordSet)
{
    const QHostAddress address(addressSetting);
    if (address.isNull())
        return QStringLiteral("Webseite: „%1“ ist keine IP-Adresse.").arg(addressSetting);
    if (passwordSet || address.isLoopback())
        return {};
    return QStringLiteral("Webseite: Ohne Kennwort lauscht Tevox nicht auf %1, nur auf 127.0.0.1 "
                          "oder ::1; zuerst „Tevox --set-web-password“.")
        .arg(address.toString());
}

bool namesThisMachine(const QByteArray& hostHeader)
{
    // With a scheme in front, QUrl splits off the port and an IPv6 address's brackets:
    // "[::1]:8080" gives "::1".
    const QUrl url(QStringLiteral("http://") + QString::fromLatin1(hostHeader));
    const QString host = url.host();
    if (!url.isValid() || host.isEmpty() || !url.path().isEmpty() || !url.userInfo().isEmpty())
        return false;
    if (host == QLatin1String("localhost"))
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

} // namespace WebAccess
