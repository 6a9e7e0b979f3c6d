#pragma once

#include "ZedBasicObjects/ComError.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <optional>

// What the engine asks the receiver, made on ReceiverRequests' worker: only the requests, in the
// design's order; what the answers mean is taken in by the engine on its own thread.
namespace ReceiverQuestions {

// What Connect asks: the probe, the four information texts, the greeting, and the clock when it
// is to be set.
struct ConnectQuestion
{
    QString address; // DBoxIPAdress: "host" or "host:port"
    bool readClock = false;
};

struct ConnectAnswers
{
    // "/control/info", "?version", "?settings", "?httpdversion": all four, or none when the
    // receiver did not answer them all. Of today's firmware, a page it does not have is empty.
    QStringList info;
    // Why the greeting was not shown on a server without the popup page; empty when it was.
    QString greetingRefusal;
    QString timeText;
    QString dateText;
    // Today's firmware without a clock page: the PC's clock is not set from it.
    bool clockMissing = false;
    // The request that failed and ended the steps.
    std::optional<ComError> error;
};

// The answer to a request: its body, or why it failed.
struct Answer
{
    QString body;
    std::optional<ComError> error;
};

ConnectAnswers connect(const ConnectQuestion& question, const std::atomic_bool& cancelled);
// The EPG text of `epgId`.
Answer epg(const QString& address, const QString& epgId, const std::atomic_bool& cancelled);
// The farewell for the server of `httpdVersion`; nothing when it has none. Its outcome is told
// to nobody.
void sayFarewell(const QString& address, const QString& httpdVersion);
bool hasFarewell(const QString& httpdVersion);

} // namespace ReceiverQuestions
