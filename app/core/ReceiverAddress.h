#pragma once

#include <QHostAddress>
#include <QString>

// Whether a peer is the receiver configured as "host" or "host:port" (a name or an address).
bool isConfiguredReceiver(const QString& dboxIpAddress, const QHostAddress& peer);
