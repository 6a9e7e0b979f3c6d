/*
 * Declares the reader that turns the channels mode answer into a ChannelsMode, or nothing.
 */
#pragma once

#include "ReceiverData.h"
#include "ReceiverWebExport.h"

#include <QByteArrayView>

#include <optional>

// "/control/getmode?channelsmode": "tv\r\n", "radio\r\n" or "unknown\r\n".
class RECEIVERWEB_EXPORT ChannelsModeAnswer
{
public:
    static std::optional<ChannelsMode> read(QByteArrayView body);
};
