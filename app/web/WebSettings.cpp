/*
 * Turns stored parameters into the web server's settings, and those settings into the URL a
 * browser on this machine opens.
 */
#include "WebSettings.h"

#include "TevoxEngine/TevoxSettings.h"
#include "ZedBasicObjects/clsZedParameterBag.h"

#include <QHostAddress>

WebSettings WebSettings::from(const clsZedParameterBag& settings)
{
    // Checked before narrowing: 65537 cast straight to quint16 would become 1.
    const qint32 port = settings.lItem(settingName(Setting::TevoxWebPort));
    return {settings.nItem(settingName(Setting::TevoxWebEnabled)) == 1,
            settings.sItem(settingName(Setting::TevoxWebAddress)).trimmed(),
            inRange(Setting::TevoxWebPort, port) ? quint16(port) : quint16(0),
            settings.sItem(settingName(Setting::TevoxWebPassword))};
}

QString WebSettings::pageUrl() const
{
    QHostAddress host(address);
    if (host == QHostAddress::AnyIPv4 || host == QHostAddress::AnyIPv6 || host.isNull())
        host = QHostAddress::LocalHost;
    // Brackets keep an IPv6 address's colons apart from the port's.
    const QString name = host.protocol() == QAbstractSocket::IPv6Protocol
                             ? QStringLiteral("[%1]").arg(host.toString())
                             : host.toString();
    return QStringLiteral("http://%1:%2/").arg(name).arg(port);
}
