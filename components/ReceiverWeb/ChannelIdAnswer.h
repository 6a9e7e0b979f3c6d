#pragma once

#include "ReceiverData.h"
#include "ReceiverWebExport.h"

#include <QByteArrayView>

#include <optional>

// "/control/getchannelid", only today's firmware has it: "id=<64-bit id>\nshort_id=<48-bit
// id>\n\r\n", the current channel's id; the short id must be its lower 48 bits.
class RECEIVERWEB_EXPORT ChannelIdAnswer
{
public:
    static std::optional<quint64> read(QByteArrayView body);
};
