#pragma once

#include "ReceiverData.h"
#include "ReceiverWebExport.h"

#include <QByteArrayView>

#include <optional>

// "/control/getbouquets?mode=TV": "<number> <name>\n" per bouquet with channels in that mode, then
// CRLF.
class RECEIVERWEB_EXPORT BouquetListAnswer
{
public:
    static std::optional<QList<Bouquet>> read(QByteArrayView body);
};
