/*
 * Reads a channel list by handing its line reader to listOf, so one bad line rejects the whole
 * answer.
 */
#include "BouquetChannelsAnswer.h"

#include "AnswerFields.h"

#include <limits>

using namespace AnswerFields;

namespace {

std::optional<Channel> channel(QByteArrayView line)
{
    // Only the first two blanks separate fields: "5 1a Das Erste" gives number 5, id 0x1a and the
    // name "Das Erste".
    const auto numberAndRest = splitAtBlank(line);
    const auto idAndName = numberAndRest ? splitAtBlank(numberAndRest->second) : std::nullopt;
    if (!idAndName)
        return std::nullopt;
    const auto number = decimalNumber(numberAndRest->first);
    const auto id = hexNumber(idAndName->first);
    // The range is checked before the cast to int, which could otherwise change the number.
    if (!number || *number > quint64(std::numeric_limits<int>::max()) || !id)
        return std::nullopt;
    return Channel{int(*number), *id, receiverText(idAndName->second)};
}

} // namespace

std::optional<QList<Channel>> BouquetChannelsAnswer::read(QByteArrayView body)
{
    return listOf(body, channel);
}
