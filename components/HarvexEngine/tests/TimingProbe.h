#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Broadcast-shaped test streams made by ffmpeg, and what ffmpeg finds in recordings of them:
// frame times, where flashes and beeps fall, and which audio PES timestamps point at the wrong
// frame.
namespace TimingProbe {

struct Broadcast
{
    QString audioCodec = "mp2"; // or "ac3"
    int framesPerPes = 4;
    bool closedGops = false;
    double seconds = 6;
    // A second audio PID (0x67) that takes over at this time; 0: none.
    double secondAudioFrom = 0;
    // The first audio PID starts this late; 0: with the picture.
    double audioFrom = 0;
};

// A TS with MPEG-2 video on PID 0x65 that flashes white once a second, and audio on PID 0x66
// that beeps at the same instants. Empty text on success, else ffmpeg's complaint.
QString makeBroadcast(const QString& path, const Broadcast& shape);

// Presentation times of the packets (pictures, audio frames) of one stream ("v", "a:0", "a:1")
// in file order; NaN for a picture the muxer gave no timestamp.
QList<double> packetTimes(const QString& path, const QString& stream);
// Times of the white pictures; elementaryStream: as a player shows a file without timestamps.
QList<double> flashTimes(const QString& path, bool elementaryStream);
// Beep onsets, to the sample, on the file's timeline (a player's reading of its timestamps).
QList<double> beepTimes(const QString& path, const QString& stream = "a:0");
// Beep minus flash for each flash with a beep within half a second.
QList<double> avOffsets(const QString& videoPath, const QString& audioPath, bool elementaryStreams);

// Audio PES of a program stream whose PTS is not the time of the first frame that starts in it,
// measured against the line most of them agree on; -1 when the file has no audio PES.
int wrongAudioPesTimestamps(const QString& path, int streamId, double frameSeconds);

// The shift that maps `recorded` onto `source` frame for frame: every recorded frame is the
// source frame at its place, none missing between the first and the last. Empty text, or where
// not. A given `shift` is used, else found.
QString matchFrameByFrame(const QList<double>& source, const QList<double>& recorded,
                          double* shift = nullptr);

} // namespace TimingProbe
