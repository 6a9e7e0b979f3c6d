/*
 * Reads a channel's events through listOf, in the order they arrive; the order itself is not
 * checked.
 */
#include "ChannelGuideAnswer.h"

#include "AnswerFields.h"

#include <limits>

using namespace AnswerFields;

namespace {

// Epoch seconds and durations beyond this are no times of a guide.
constexpr quint64 MaxSeconds = quint64(std::numeric_limits<qint64>::max()) / 2;

std::optional<GuideEvent> event(QByteArrayView line)
{
    quint64 numbers[3] = {}; // event id, start, duration
    QByteArrayView rest = line;
    // Each pass takes one number off the front of rest, so what remains is the title with its
    // blanks: "7 1000 60 Die Show" leaves "Die Show".
    for (quint64& number : numbers) {
        const auto field = splitAtBlank(rest);
        const auto value = field ? decimalNumber(field->first) : std::nullopt;
        if (!value)
            return std::nullopt;
        number = *value;
        rest = field->second;
    }
    // With both values at most half the qint64 maximum, start plus duration cannot overflow.
    if (numbers[1] > MaxSeconds || numbers[2] > MaxSeconds)
        return std::nullopt;
    return GuideEvent{numbers[0], qint64(numbers[1]), qint64(numbers[2]), receiverText(rest)};
}

} // namespace

std::optional<QList<GuideEvent>> ChannelGuideAnswer::read(QByteArrayView body)
{
    return listOf(body, event);
}
