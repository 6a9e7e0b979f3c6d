#include "ReceiverOffers.h"

#include "BouquetListAnswer.h"
#include "BoxInfoAnswer.h"
#include "ChannelIdAnswer.h"
#include "ImageVersionAnswer.h"
#include "ReceiverQueries.h"
#include "ZedBasicObjects/ComError.h"

#include <QStringList>

namespace {

// The last year whose firmware still had the PC's recording device: it was removed in 2011.
constexpr int LastYearWithRecordCommands = 2011;

std::optional<QByteArray> bodyOf(const QString& address, const QString& path,
                                 const std::atomic_bool& cancelled)
{
    try {
        return receiverBody(address, path, cancelled);
    } catch (const ComError&) {
        return std::nullopt;
    }
}

template <class Reader> bool readsAs(const std::optional<QByteArray>& body, Reader read)
{
    return body && read(*body).has_value();
}

// The year the firmware was made: a calendar version ("Tuxbox-Neutrino 2026.7.53"), else the
// build date of a classic "/.version".
std::optional<int> firmwareYear(const BoxInfo& info, const std::optional<QByteArray>& version)
{
    if (const auto year = info.versionYear())
        return year;
    if (!version)
        return std::nullopt;
    const auto built = ImageVersionAnswer::read(*version).built;
    return built ? std::optional<int>(built->year()) : std::nullopt;
}

} // namespace

QString ReceiverOffers::text() const
{
    QStringList offers;
    if (sendsRecordCommands)
        offers << QStringLiteral("sendet Aufnahmebefehle");
    if (recordedByTevox)
        offers << QStringLiteral("Aufnahme durch Tevox");
    return offers.join(QStringLiteral(", "));
}

ReceiverOffers ReceiverOffers::decide(const Answers& answers)
{
    const std::optional<BoxInfo> info =
        answers.info ? BoxInfoAnswer::read(*answers.info) : std::nullopt;
    if (!info)
        return {};
    ReceiverOffers offers;
    // Only today's firmware has getchannelid; its bouquet list must read as well.
    offers.recordedByTevox = !info->version.isEmpty() &&
                             readsAs(answers.channelId, ChannelIdAnswer::read) &&
                             readsAs(answers.bouquets, BouquetListAnswer::read);
    if (info->version.isEmpty()) {
        // The dBox2 names itself without a version ("Neutrino", "Neutrino NG").
        offers.sendsRecordCommands = true;
    } else if (const auto year = firmwareYear(*info, answers.version)) {
        offers.sendsRecordCommands = *year <= LastYearWithRecordCommands;
    } else {
        // A firmware of unknown age that cannot be recorded the new way is one of the old.
        offers.sendsRecordCommands = !offers.recordedByTevox;
    }
    return offers;
}

ReceiverOffers::Answers ReceiverOffers::askChannelLists(const QString& address, Answers known,
                                                        const std::atomic_bool& cancelled)
{
    const std::optional<BoxInfo> info =
        known.info ? BoxInfoAnswer::read(*known.info) : std::nullopt;
    if (!info || info->version.isEmpty())
        return known;
    known.channelId = bodyOf(address, ReceiverQueries::currentChannel().path, cancelled);
    known.bouquets = bodyOf(address, ReceiverQueries::bouquets(ChannelList::Tv).path, cancelled);
    return known;
}

ReceiverRequests::Id ReceiverOffers::find(QObject* requester, const QString& address, Answers known,
                                          std::function<void(ReceiverOffers)> done)
{
    return ReceiverRequests::instance().run<ReceiverOffers>(
        requester,
        [address, known = std::move(known)](const ReceiverRequests::Cancelled& cancelled) {
            return decide(askChannelLists(address, known, cancelled));
        },
        std::move(done));
}
