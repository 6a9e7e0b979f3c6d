#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QString>

// Who may reach the web page. Without a password it is this machine's alone: Tevox listens on a
// loopback address only and serves only 127.0.0.1 and ::1. With one, other clients log in first.
namespace WebAccess {

// 127.0.0.1 or ::1 (also as an IPv4-mapped address): this machine's own browser.
bool isThisMachine(const QHostAddress& peer);
// Why Tevox will not listen on the address the setting names; empty when it may.
QString listenProblem(const QString& addressSetting, bool passwordSet);
// Whether a request's Host header names this machine (localhost or a loopback address, any
// port). A page of another site whose name a resolver points at 127.0.0.1 sends its own name,
// so it never reads what this machine's browser may read without a login.
bool namesThisMachine(const QByteArray& hostHeader);

} // namespace WebAccess
