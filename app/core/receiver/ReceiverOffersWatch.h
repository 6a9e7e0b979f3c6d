#pragma once

#include "components/ReceiverWeb/ReceiverOffers.h"

#include <QObject>

#include <functional>

// What the receiver offers for recording ("sendet Aufnahmebefehle", "Aufnahme durch Tevox"),
// found from its answers each time the engine has asked it (at the start, when it comes back,
// when its address changes), never set by hand: the engine's information answers, and the
// channel-list questions of a firmware that names a version. The questions run on
// ReceiverRequests' worker; the answer of an earlier question is dropped.
class ReceiverOffersWatch : public QObject
{
    Q_OBJECT

public:
    struct Steps
    {
        std::function<QString()> address; // where the receiver is now, as DBoxIPAdress says
        // What the engine's connect got from "/control/info" and "?version"; none when the
        // receiver did not answer.
        std::function<ReceiverOffers::Answers()> known;
    };

    explicit ReceiverOffersWatch(Steps steps, QObject* parent = nullptr);

    // Asks the receiver again.
    void refresh();
    // The receiver is gone: nothing is known of it.
    void clear();
    const ReceiverOffers& offers() const { return m_offers; }

signals:
    void offersChanged(const ReceiverOffers& offers);

private:
    void take(const ReceiverOffers& offers);

    Steps m_steps;
    ReceiverOffers m_offers;
    ReceiverRequests::Id m_request = 0;
};
