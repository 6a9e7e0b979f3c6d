/*
 * Cuts an event's answer at its first two CRLFs, after taking off the closing one, into three
 * texts.
 */
#include "EventTextsAnswer.h"

#include "AnswerFields.h"

using namespace AnswerFields;

std::optional<EventTexts> EventTextsAnswer::read(QByteArrayView body)
{
    if (!body.endsWith("\r\n"))
        return std::nullopt;
    body.chop(2);
    const qsizetype titleEnd = body.indexOf("\r\n");
    if (titleEnd < 0)
        return std::nullopt;
    const qsizetype info1End = body.indexOf("\r\n", titleEnd + 2);
    if (info1End < 0)
        return std::nullopt;
    // For "T\r\nA\r\nB\r\n" titleEnd is 1 and info1End is 4, so the middle text is one byte from
    // position 3. Later CRLFs stay in the last text.
    return EventTexts{receiverText(body.first(titleEnd)),
                      receiverText(body.sliced(titleEnd + 2, info1End - titleEnd - 2)),
                      receiverText(body.sliced(info1End + 2))};
}
