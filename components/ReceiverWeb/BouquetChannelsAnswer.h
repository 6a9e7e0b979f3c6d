#pragma once

#include "ReceiverData.h"
#include "ReceiverWebExport.h"

#include <QByteArrayView>

#include <optional>

// "/control/getbouquet?bouquet=<number>&mode=TV": "<number> <64-bit id> <name>\n" per channel, then
// CRLF.
class RECEIVERWEB_EXPORT BouquetChannelsAnswer
{
public:
    static std::optional<QList<Channel>> read(QByteArrayView body);
};
