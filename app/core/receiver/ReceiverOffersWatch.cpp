/*
 * Holds the last known offers and reports them only when they differ. Answers and clear() both go
 * through take().
 */
#include "ReceiverOffersWatch.h"

ReceiverOffersWatch::ReceiverOffersWatch(Steps steps, QObject* parent)
    : QObject(parent), m_steps(std::move(steps))
{
}

void ReceiverOffersWatch::refresh()
{
    ReceiverRequests::instance().cancel(m_request);
    m_request = ReceiverOffers::find(this, m_steps.address(), m_steps.known(),
                                     [this](const ReceiverOffers& offers) {
                                         // Forgotten before take(), so a listener that calls
                                         // refresh() starts a request whose id is kept.
                                         m_request = 0;
                                         take(offers);
                                     });
}

void ReceiverOffersWatch::clear()
{
    ReceiverRequests::instance().cancel(m_request);
    m_request = 0;
    take({});
}

void ReceiverOffersWatch::take(const ReceiverOffers& offers)
{
    if (offers == m_offers)
        return;
    // Stored before the signal, so offers() already agrees with it in the slots.
    m_offers = offers;
    emit offersChanged(m_offers);
}
