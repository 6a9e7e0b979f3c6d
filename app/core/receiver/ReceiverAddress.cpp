/*
 * Checks the form of a configured receiver address and compares a connecting peer with it, looking
 * a host name up when needed.
 */
#include "ReceiverAddress.h"

#include <QHostInfo>
#include <QRegularExpression>
#include <QUrl>

namespace {

QString hostOf(const QString& address)
{
    // With the scheme in front, "box:80" is read as host and port; host() returns an IPv6 address
    // without its brackets.
    const QUrl url = QUrl::fromUserInput("http://" + address.trimmed());
    return url.host();
}

} // namespace

bool isReceiverAddress(const QString& dboxIpAddress)
{
    static const QRegularExpression hostAndPort(QStringLiteral(
        R"(^(\[[0-9A-Fa-f:.]+\]|[A-Za-z0-9]([A-Za-z0-9.-]*[A-Za-z0-9])?)(:([0-9]{1,5}))?$)"));
    const QRegularExpressionMatch match = hostAndPort.match(dboxIpAddress.trimmed());
    if (!match.hasMatch() || hostOf(dboxIpAddress).isEmpty())
        return false;
    // The pattern lets through up to five digits, so "box:70000" matches and is refused only by
    // the range.
    const QString port = match.captured(4);
    return port.isEmpty() || (port.toInt() >= 1 && port.toInt() <= 65535);
}

bool isConfiguredReceiver(const QString& dboxIpAddress, const QHostAddress& peer)
{
    const QString host = hostOf(dboxIpAddress);
    if (host.isEmpty())
        return false;
    QList<QHostAddress> addresses;
    // Only a name needs the lookup, which blocks until it is answered.
    if (QHostAddress literal; literal.setAddress(host))
        addresses << literal;
    else
        addresses = QHostInfo::fromName(host).addresses();
    for (const QHostAddress& address : addresses) {
        if (address.isEqual(peer, QHostAddress::ConvertV4MappedToIPv4))
            return true;
    }
    return false;
}
