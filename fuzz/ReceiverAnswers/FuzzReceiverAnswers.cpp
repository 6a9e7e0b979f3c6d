// The bodies of the receiver's HTTP answers, read as the engine reads them: the clock (the date
// answer, a NUL byte, the time answer) and the same bytes as an EPG text.
#include "TevoxEngine/ReceiverDateTime.h"
#include "TevoxEngine/ReceiverText.h"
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
    return 0;
}
