/*
 * Reads a bouquet list through listOf, which gives up at the first line that does not fit.
 */
#include "BouquetListAnswer.h"

#include "AnswerFields.h"

#include <limits>

using namespace AnswerFields;

namespace {

std::optional<Bouquet> bouquet(QByteArrayView line)
{
    const auto numberAndName = splitAtBlank(line);
    const auto number = numberAndName ? decimalNumber(numberAndName->first) : std::nullopt;
    // Number 0 is refused, unlike in a channel line, and the upper bound keeps the cast to int
    // exact.
    if (!number || *number < 1 || *number > quint64(std::numeric_limits<int>::max()))
        return std::nullopt;
    return Bouquet{int(*number), receiverText(numberAndName->second)};
}

} // namespace

std::optional<QList<Bouquet>> BouquetListAnswer::read(QByteArrayView body)
{
    return listOf(body, bouquet);
}
