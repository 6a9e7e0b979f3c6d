#pragma once

#include <QHostAddress>
#include <QString>

#include <optional>

// The address the command port listens on, from the setting TevoxListenAddress: every local
// address when it is empty, else one IP address of this machine (127.0.0.1 keeps the port to the
// machine itself). Nothing when the setting is no IP address.
std::optional<QHostAddress> listenAddress(const QString& setting);
