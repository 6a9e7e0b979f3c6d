#pragma once

#include "TevoxEngine10Export.h"

#include <QList>
#include <QString>

#include <cstdint>

// The programme a record command names, its values typed once as they are read.
struct TEVOXENGINE10_EXPORT Programme
{
    QString channelName;
    QString epgTitle;
    QString epgId; // decimal 64-bit, as the EPG request takes it
    QString onidSid;
    // The HD firmware of 2009–2011 sends the channel's 64-bit id ("<id>", hex); 0 when absent.
    std::uint64_t channelId = 0;
    int videoPid = 0; // 0: none, the programme is radio
    QList<int> audioPids;

    // As the programme fields show them: video PID 0 as "000", the audio PIDs separated by blanks.
    QString videoPidText() const;
    QString audioPidsText() const;
};
