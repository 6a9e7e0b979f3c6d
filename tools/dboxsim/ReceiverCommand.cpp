/*
 * Builds the record and stop commands as XML text by plain concatenation. Both go through one
 * builder, so they share the same elements in the same order and differ only in the command name
 * and the values. A stop is made by blanking the programme fields of a copy first.
 */
#include "ReceiverCommand.h"

namespace {

// The receiver escapes exactly these five characters; line breaks inside a value go raw.
QByteArray escaped(const QString& value)
{
    QByteArray text;
    // Going byte by byte works because UTF-8 never uses ASCII bytes inside a longer character.
    // \"Tages & Wetter\" becomes \"Tages &amp; Wetter\".
    for (const char c : value.toUtf8()) {
        switch (c) {
        case '<':
            text += "&lt;";
            break;
        case '>':
            text += "&gt;";
            break;
        case '&':
            text += "&amp;";
            break;
        case '"':
            text += "&quot;";
            break;
        case '\'':
            text += "&apos;";
            break;
        default:
            text += c;
        }
    }
    return text;
}

QByteArray element(const char* name, const QString& value)
{
    // An empty value still writes its opening and closing tags, so the element is never left out.
    return QByteArray("\t\t<") + name + '>' + escaped(value) + "</" + name + ">\n";
}

QByteArray command(const char* name, const Programme& programme)
{
    QByteArray text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<neutrino commandversion=\"1\">\n"
        "\t<record command=\"";
    text += name;
    text += "\">\n";
    text += element("channelname", programme.channelName);
    text += element("epgtitle", programme.epgTitle);
    text += element("id", programme.channelId);
    text += element("info1", programme.info1);
    text += element("info2", programme.info2);
    text += element("epgid", programme.epgId);
    text += element("mode", programme.mode);
    text += element("videopid", programme.videoPid);
    text += "\t\t<audiopids selected=\"" + escaped(programme.selectedAudioPids) + "\">\n";
    // Without audio tracks the audiopids element stays, with its selection but no children.
    for (const Programme::Audio& audio : programme.audio)
        text += "\t\t\t<audio pid=\"" + escaped(audio.pid) + "\" name=\"" + escaped(audio.name) +
                "\"/>\n";
    text += "\t\t</audiopids>\n";
    text += element("vtxtpid", programme.teletextPid);
    text += "\t</record>\n</neutrino>\n";
    return text;
}

} // namespace

QByteArray recordCommand(const Programme& programme)
{
    return command("record", programme);
}

QByteArray stopCommand(const Programme& programme)
{
    // Works on a copy, so the caller's programme survives for the next record; mode, PIDs and
    // audio tracks are carried over unchanged.
    Programme none = programme;
    none.channelName = QStringLiteral("unknown");
    none.epgTitle = QStringLiteral("not available");
    none.channelId = QStringLiteral("0");
    none.info1.clear();
    none.info2.clear();
    none.epgId = QStringLiteral("0");
    return command("stop", none);
}
