#pragma once

#include <QHostAddress>
#include <QString>

// Whether the setting is "host" or "host:port" with a port of 1 to 65535: a name, an IPv4
// address or an IPv6 address in brackets, with nothing else (no path, no blanks).
bool isReceiverAddress(const QString& dboxIpAddress);

// Whether a peer is the receiver configured as "host" or "host:port" (a name or an address).
bool isConfiguredReceiver(const QString& dboxIpAddress, const QHostAddress& peer);
