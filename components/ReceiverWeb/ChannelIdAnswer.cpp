/*
 * Reads the current channel's id and accepts it only if the short id agrees with it.
 */
#include "ChannelIdAnswer.h"

#include "AnswerFields.h"

using namespace AnswerFields;

std::optional<quint64> ChannelIdAnswer::read(QByteArrayView body)
{
    const auto lines = listLines(body);
    if (!lines || lines->size() != 2 || !lines->at(0).startsWith("id=") ||
        !lines->at(1).startsWith("short_id="))
        return std::nullopt;
    const auto id = hexNumber(lines->at(0).sliced(3));
    const auto shortId = hexNumber(lines->at(1).sliced(9));
    // Numbers are compared, not digits, so leading zeros do not matter: id 1234000100020003
    // matches short id 100020003.
    if (!id || !shortId || *shortId != (*id & 0xFFFFFFFFFFFFULL))
        return std::nullopt;
    return id;
}
