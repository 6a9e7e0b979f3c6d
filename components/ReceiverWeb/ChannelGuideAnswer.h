#pragma once

#include "ReceiverData.h"
#include "ReceiverWebExport.h"

#include <QByteArrayView>

#include <optional>

// "/control/epg?<channel id>": "<event id> <start> <duration> <title>\n" per event, by start time
// (event id decimal, start in epoch seconds, duration in seconds).
class RECEIVERWEB_EXPORT ChannelGuideAnswer
{
public:
    static std::optional<QList<GuideEvent>> read(QByteArrayView body);
};
