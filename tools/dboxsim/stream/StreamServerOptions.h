#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

// What the simulated receiver streams on its TS port (31339 on the real box).
struct StreamServerOptions
{
    enum class VideoCodec
    {
        Mpeg2,
        H264
    };
    enum class AudioCodec
    {
        Mp2,
        Ac3,
        Aac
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

    // The synthesized programme: video with MPEG audio, AC3 or AAC, optionally teletext and DVB
    // subtitles, looped every few seconds.
    VideoCodec videoCodec = VideoCodec::Mpeg2;
    int videoPid = 0x65;
    QList<AudioTrack> audioTracks{AudioTrack{}};
    int width = 352;
    int height = 288;
    int videoBitRate = 1500000;
    int teletextPid = 0; // 0: none
    int subtitlePid = 0; // DVB subtitles; 0: none
    // The PMT's ISO 639-2 language codes ("deu") by PID; a PID without one has none.
    QMap<int, QByteArray> languages;

    // Its tables, as a receiver forwards them to a client that asks for the channel
    // ("GET /id=<channel id>"): the PAT lists this programme among others of the transponder.
    int serviceId = 0x6dca;
    int pmtPid = 100;
    // An audio track the PMT gains later, in a new version; its packets come from then on. The
    // change comes after this much stream (seconds from the server's start), or when told.
    std::optional<AudioTrack> addedAudioTrack;
    double pmtChangeSeconds = -1;

    // Audio only, as a radio channel: its PMT lists no video, and no video is sent.
    bool radio = false;

    // Where synthesized segments are kept for the next start with the same options; empty: none
    // (see SegmentCache.h).
    QString cacheFolder;

    // Paced at the stream's own bitrate (live: a new connection joins where the stream is now),
    // or as fast as the client reads.
    bool asFastAsPossible = false;

    // Each connection ends after this much stream (seconds of the stream's time); 0: never.
    double streamSeconds = 0;
};
