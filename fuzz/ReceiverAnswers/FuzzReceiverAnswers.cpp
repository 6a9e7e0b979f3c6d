// The bodies of the receiver's HTTP answers, read as the engine reads them: the clock (the date
// answer, a NUL byte, the time answer) and the same bytes as an EPG text; read as each answer of
// today's firmware, and, cut at NUL bytes, as the four answers that tell which receiver it is.
#include "TevoxEngine/ReceiverDateTime.h"
#include "TevoxEngine/ReceiverText.h"
#include "components/ReceiverWeb/BouquetChannelsAnswer.h"
#include "components/ReceiverWeb/BouquetListAnswer.h"
#include "components/ReceiverWeb/BoxInfoAnswer.h"
#include "components/ReceiverWeb/ChannelGuideAnswer.h"
#include "components/ReceiverWeb/ChannelIdAnswer.h"
#include "components/ReceiverWeb/ChannelsModeAnswer.h"
#include "components/ReceiverWeb/EventTextsAnswer.h"
#include "components/ReceiverWeb/ImageVersionAnswer.h"
#include "components/ReceiverWeb/OkAnswer.h"
#include "components/ReceiverWeb/ReceiverOffers.h"
#include "components/ReceiverWeb/StandbyAnswer.h"
#include "platform/CodePage.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray body =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString answer = fromAnsi(body);

    const qsizetype split = body.indexOf('\0');
    const QString dateText = fromAnsi(body.left(split));
    const QString timeText = split < 0 ? QString() : fromAnsi(body.mid(split + 1));
    ReceiverDateTime::parse(dateText, timeText);
    ReceiverText::oneLine(dateText.trimmed() + " " + timeText.trimmed());

    if (!ReceiverText::epgTextOf(answer))
        ReceiverText::isNoEpgAnswer(answer);
    ReceiverText::decodeReferences(answer);

    if (const auto info = BoxInfoAnswer::read(body))
        info->versionYear();
    ImageVersionAnswer::read(body);
    ChannelIdAnswer::read(body);
    ChannelsModeAnswer::read(body);
    StandbyAnswer::read(body);
    OkAnswer::read(body);
    BouquetListAnswer::read(body);
    BouquetChannelsAnswer::read(body);
    ChannelGuideAnswer::read(body);
    EventTextsAnswer::read(body);

    const QList<QByteArray> parts = body.split('\0');
    ReceiverOffers::decide({parts.value(0), parts.value(1), parts.value(2), parts.value(3)});
    return 0;
}
