#pragma once

#include <QHostAddress>
#include <QList>
#include <QString>

// What the simulated receiver streams on its TS port (31339 on the real box).
struct StreamServerOptions
{
    enum class AudioCodec
    {
        Mp2,
        Ac3
    };
    struct AudioTrack
    {
        int pid = 0x66;
        AudioCodec codec = AudioCodec::Mp2;
    };

    QHostAddress address = QHostAddress::LocalHost;
    quint16 port = 31339;

    // A TS file to loop instead of the synthesized programme.
    QString tsFile;

    // The synthesized programme: MPEG-2 video and MPEG audio or AC3, looped every few seconds.
    int videoPid = 0x65;
    QList<AudioTrack> audioTracks{AudioTrack{}};
    int width = 352;
    int height = 288;
    int videoBitRate = 1500000;

    // Paced at the stream's own bitrate (live: a new connection joins where the stream is now),
    // or as fast as the client reads.
    bool asFastAsPossible = false;

    // Each connection ends after this much stream (seconds of the stream's time); 0: never.
    double streamSeconds = 0;
};
