#pragma once

#include <QByteArray>
#include <QDateTime>

class Guide;
class TodayReceiver;

// The complete answer (header and body, byte for byte) of today's firmware's web server to a GET
// of `target` (path and query as in the request line), at the receiver's time `now`. Zapping and
// standby requests change `receiver`.
QByteArray todayAnswer(const QByteArray& target, TodayReceiver& receiver, const Guide& guide,
                       const QDateTime& now);
