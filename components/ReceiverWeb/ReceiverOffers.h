#pragma once

#include "ReceiverRequests.h"
#include "ReceiverWebExport.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <functional>
#include <optional>

// What the receiver offers for recording, found from its own answers: whether it sends record
// and stop commands (dBox2 firmware, HD firmware up to 2011), and whether Tevox can record from it
// (today's firmware: it lists channels by 64-bit id and streams a channel by that id). A receiver
// can offer both.
struct RECEIVERWEB_EXPORT ReceiverOffers
{
    bool sendsRecordCommands = false;
    bool recordedByTevox = false;

    // "sendet Aufnahmebefehle", "Aufnahme durch Tevox", both, or empty when it offers neither.
    QString text() const;
    bool operator==(const ReceiverOffers&) const = default;

    // The answers the decision is made from, as the receiver sent them; none for a request that
    // failed.
    struct Answers
    {
        std::optional<QByteArray> info;      // "/control/info"
        std::optional<QByteArray> version;   // "/control/info?version"
        std::optional<QByteArray> channelId; // "/control/getchannelid"
        std::optional<QByteArray> bouquets;  // "/control/getbouquets?mode=TV"
    };

    static ReceiverOffers decide(const Answers& answers);
    // Completes `known`, the information answers the engine's connect has already got, with the
    // channel-list questions to the receiver at `address`. Only a firmware that names a version
    // is asked: the dBox2's name alone decides. Blocks: made on ReceiverRequests' worker.
    static Answers askChannelLists(const QString& address, Answers known,
                                   const std::atomic_bool& cancelled);
    // Asks on the worker and hands the decision to `done` while `requester` lives.
    static ReceiverRequests::Id find(QObject* requester, const QString& address, Answers known,
                                     std::function<void(ReceiverOffers)> done);
};
