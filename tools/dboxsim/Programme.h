#pragma once

#include <QList>
#include <QString>

// The programme the simulated receiver shows: what its record command and its EPG answer carry.
// Values are kept as text, as given, so tests can also send the odd ones a receiver might send.
// The defaults are those of a real record command.
struct Programme
{
    struct Audio
    {
        QString pid;  // decimal
        QString name; // language, " (AC3)" appended for AC3
    };

    QString channelName = QStringLiteral("Das Erste");
    QString epgTitle = QStringLiteral("Tagesschau");
    QString channelId = QStringLiteral("44d00016dca"); // hex, no leading zeros
    QString info1 = QStringLiteral("Nachrichten");
    QString info2 = QStringLiteral("Themen des Tages & Wetter");
    QString epgId = QStringLiteral("309903955495366031"); // decimal
    QString mode = QStringLiteral("1");                   // 0 standby, 1 TV, 2 radio
    QString videoPid = QStringLiteral("101");
    QList<Audio> audio = {{QStringLiteral("102"), QStringLiteral("Deutsch")},
                          {QStringLiteral("106"), QStringLiteral("Dolby Digital (AC3)")}};
    QString selectedAudioPids = QStringLiteral("102"); // decimal, separated by single blanks
    QString teletextPid = QStringLiteral("104");

    // An HD channel as receivers from 2009 on show it: 64-bit channel id, AC3 selected, audio
    // named by language and codec.
    static Programme hdChannel()
    {
        Programme hd;
        hd.channelName = QStringLiteral("ZDF HD");
        hd.epgTitle = QStringLiteral("heute journal");
        hd.channelId = QStringLiteral("b248277500012b66");
        hd.info1 = QStringLiteral("Nachrichten");
        hd.info2 = QStringLiteral("Themen & Wetter");
        hd.epgId = QStringLiteral("2843178744777412608");
        hd.videoPid = QStringLiteral("6110");
        hd.audio = {{QStringLiteral("6122"), QStringLiteral("deu (AC3)")},
                    {QStringLiteral("6123"), QStringLiteral("eng (AAC)")}};
        hd.selectedAudioPids = QStringLiteral("6122");
        hd.teletextPid = QStringLiteral("6130");
        return hd;
    }
};
