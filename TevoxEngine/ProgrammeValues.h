#pragma once

#include <QString>

// The programme's values in a receiver's record command, character references decoded.
struct ProgrammeValues
{
    QString onidSid;
    QString epgId;
    QString channelName;
    QString videoPid; // "0" is published as "000"
    QString epgTitle;
    QString audioPids; // the whole selected="..." list: decimal PIDs separated by blanks

    // Throws the invalid-argument ComError of GetXMLValue for a broken element.
    static ProgrammeValues read(const QString& command);
};
