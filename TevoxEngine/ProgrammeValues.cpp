/*
 * Reads a record command into plain text values, taking each element by its tag and the audio PIDs
 * from their attribute, then decoding the character references.
 */
#include "ProgrammeValues.h"

#include "ReceiverText.h"
#include "basTevoxEngineFunctions.h"

namespace {

// The whole value of selected="...": decimal PIDs of any length, several separated by blanks.
QString selectedAudioPids(const QString& command)
{
    const QString marker = QStringLiteral("<audiopids selected=\"");
    const qsizetype markerAt = command.indexOf(marker);
    if (markerAt < 0)
        return {};
    const qsizetype start = markerAt + marker.size();
    const qsizetype end = command.indexOf('"', start);
    return end < 0 ? QString() : command.mid(start, end - start).simplified();
}

QString value(const QString& command, const QString& tag)
{
    return ReceiverText::decodeReferences(basTevoxEngineFunctions::GetXMLValue(command, tag));
}

} // namespace

ProgrammeValues ProgrammeValues::read(const QString& command)
{
    ProgrammeValues values;
    values.onidSid = value(command, "onidsid");
    values.epgId = value(command, "epgid");
    values.channelName = value(command, "channelname");
    values.videoPid = value(command, "videopid");
    // Compared after decoding, so a zero written as a character reference is also turned into
    // "000".
    if (values.videoPid == "0")
        values.videoPid = "000";
    values.epgTitle = value(command, "epgtitle");
    // Decoding comes after the closing quote has been found, so a decoded &quot; cannot end the
    // list early. Blanks are folded before it, so a blank written as a reference is not folded.
    values.audioPids = ReceiverText::decodeReferences(selectedAudioPids(command));
    return values;
}
