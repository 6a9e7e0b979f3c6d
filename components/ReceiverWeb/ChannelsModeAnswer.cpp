/*
 * Maps three exact bodies, CRLF included, to a mode; anything else gives nothing, which differs
 * from ChannelsMode::Unknown.
 */
#include "ChannelsModeAnswer.h"

std::optional<ChannelsMode> ChannelsModeAnswer::read(QByteArrayView body)
{
    if (body == "tv\r\n")
        return ChannelsMode::Tv;
    if (body == "radio\r\n")
        return ChannelsMode::Radio;
    if (body == "unknown\r\n")
        return ChannelsMode::Unknown;
    return std::nullopt;
}
