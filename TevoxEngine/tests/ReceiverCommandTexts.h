/*
 * Builds the XML of a record command and of a stop command around a title chosen by the caller.
 * The title goes in byte for byte, so it has to be UTF-8 and already escaped.
 */
#pragma once

#include <QByteArray>

// Record and stop commands byte for byte as the receiver's firmware of 2004-07 … 2009 sends them.
inline QByteArray recordCommandText(const QByteArray& title = "Tagesschau")
{
    // There is no onidsid element, a case in which GetXMLValue() returns an empty string.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<neutrino commandversion=\"1\">\n"
           "\t<record command=\"record\">\n\t\t<channelname>Das Erste</channelname>\n"
           "\t\t<epgtitle>" +
           title +
           "</epgtitle>\n\t\t<id>44d00016dca</id>\n\t\t<info1>Nachrichten</info1>\n"
           "\t\t<info2>Themen des Tages &amp; Wetter</info2>\n"
           "\t\t<epgid>309903955495366031</epgid>\n\t\t<mode>1</mode>\n"
           "\t\t<videopid>101</videopid>\n\t\t<audiopids selected=\"102\">\n"
           "\t\t\t<audio pid=\"102\" name=\"Deutsch\"/>\n"
           "\t\t\t<audio pid=\"106\" name=\"Dolby Digital (AC3)\"/>\n\t\t</audiopids>\n"
           "\t\t<vtxtpid>104</vtxtpid>\n\t</record>\n</neutrino>\n";
}

inline QByteArray stopCommandText(const QByteArray& title = "not available")
{
    // Same elements as in a record command, with ids of 0 and empty infos, yet still with PIDs:
    // only the command attribute reliably tells the two apart.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<neutrino commandversion=\"1\">\n"
           "\t<record command=\"stop\">\n\t\t<channelname>unknown</channelname>\n"
           "\t\t<epgtitle>" +
           title +
           "</epgtitle>\n\t\t<id>0</id>\n\t\t<info1></info1>\n\t\t<info2></info2>\n"
           "\t\t<epgid>0</epgid>\n\t\t<mode>1</mode>\n\t\t<videopid>101</videopid>\n"
           "\t\t<audiopids selected=\"102\">\n\t\t\t<audio pid=\"102\" name=\"Deutsch\"/>\n"
           "\t\t\t<audio pid=\"106\" name=\"Dolby Digital (AC3)\"/>\n\t\t</audiopids>\n"
           "\t\t<vtxtpid>104</vtxtpid>\n\t</record>\n</neutrino>\n";
}
