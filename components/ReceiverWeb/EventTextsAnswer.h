#pragma once

#include "ReceiverData.h"
#include "ReceiverWebExport.h"

#include <QByteArrayView>

#include <optional>

// "/control/epg?eventid=<event id>": "<title>\r\n<info1>\r\n<info2>\r\n", where info2 may hold bare
// LFs. Nothing for an unknown event (an empty body) or a body without its three fields.
class RECEIVERWEB_EXPORT EventTextsAnswer
{
public:
    static std::optional<EventTexts> read(QByteArrayView body);
};
