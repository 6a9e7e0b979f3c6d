/*
 * Generates test broadcasts with ffmpeg and measures the timing of recordings made from them. Most
 * measurements run ffmpeg or ffprobe and parse the output; avOffsets() pairs the results of
 * flashTimes() and beepTimes(). The audio PES check reads the program stream itself: audioPes()
 * joins the payloads, frameStarts() finds the frames in them, and the timestamps are then judged
 * against each other. matchFrameByFrame() works on plain lists of times such as packetTimes()
 * returns, where NaN holds the place of a packet without a time.
 */
#include "TimingProbe.h"

#include "components/HarvexEngine/PesHeader.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace TimingProbe {

namespace {

// 50 microseconds are 4.5 ticks of the 90 kHz clock: enough for rounding, far less than the 40 ms
// between two pictures.
constexpr double Tolerance = 0.00005; // ffprobe prints microseconds
constexpr int SampleRate = 48000;

// Blocks for up to two minutes and returns what the program wrote to standard output. The exit
// code is not passed on, so callers judge by the output or by the file made.
QByteArray run(const QString& program, const QStringList& arguments, QString* errors = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(120000);
    if (errors)
        *errors = QString::fromUtf8(process.readAllStandardError()).trimmed();
    return process.readAllStandardOutput();
}

} // namespace

QString makeBroadcast(const QString& path, const Broadcast& shape)
{
    const bool twoPids = shape.secondAudioFrom > 0;
    const QString seconds = QString::number(shape.seconds);
    // At 25 pictures a second, pictures 0, 25, 50 and so on are painted white, which is at 0 s, 1
    // s, 2 s. The tone sounds for the first 0.04 s of each second, exactly as long as one white
    // picture. The commas inside the expressions are escaped because a bare comma separates
    // filters.
    QStringList arguments{
        "-v", "error", "-y", "-f", "lavfi", "-i",
        // Noise gives the pictures a broadcast's size.
        "color=black:s=352x288:r=25:d=" + seconds + ",noise=alls=30:allf=t" +
            ",drawbox=w=iw:h=ih:color=white:t=fill:enable='eq(mod(n\\,25)\\,0)'",
        "-f", "lavfi", "-i",
        QStringLiteral("aevalsrc='0.5*sin(2*PI*1000*t)*lt(mod(t\\,1)\\,0.04)':s=%1:d=%2")
            .arg(SampleRate)
            .arg(seconds),
        "-map", "0:v", "-map", "1:a"};
    // A PID that starts late sends nothing before; one that another replaces stops there. The
    // cuts keep the beeps' times.
    QStringList cuts;
    // Both cuts may apply to the first PID: audioFrom 2 and secondAudioFrom 4 give
    // atrim=start=2:end=4.
    if (shape.audioFrom > 0)
        cuts << QStringLiteral("start=%1").arg(shape.audioFrom);
    if (twoPids)
        cuts << QStringLiteral("end=%1").arg(shape.secondAudioFrom);
    if (!cuts.isEmpty())
        arguments << "-filter:a:0"
                  << "atrim=" + cuts.join(':');
    // The same source is mapped once more and cut to start where the first PID ends, so the beeps
    // go on without a gap.
    if (twoPids)
        arguments << "-map"
                  << "1:a"
                  << "-filter:a:1" << QStringLiteral("atrim=start=%1").arg(shape.secondAudioFrom);
    arguments << "-c:v"
              << "mpeg2video"
              << "-b:v"
              << "2M"
              << "-g"
              << "12"
              << "-bf"
              << "2";
    // The huge threshold in effect turns off scene change detection, so that the white pictures do
    // not bring in key frames of their own.
    if (shape.closedGops)
        arguments << "-flags"
                  << "+cgop"
                  << "-sc_threshold"
                  << "1000000000";
    const bool ac3 = shape.audioCodec == "ac3";
    // An AC3 frame lasts 32 ms: 256000 / 8 * 0.032 = 1024 bytes. An MP2 frame lasts 24 ms: 192000
    // / 8 * 0.024 = 576 bytes.
    const int frameBytes = ac3 ? 1024 : 576; // 256 kbit/s AC3 and 192 kbit/s MP2 at 48 kHz
    // The stream ids are decimal: 101, 102 and 103 are PIDs 0x65, 0x66 and 0x67.
    arguments << "-c:a" << shape.audioCodec << "-b:a" << (ac3 ? "256k" : "192k") << "-f"
              << "mpegts"
              << "-streamid"
              << "0:101"
              << "-streamid"
              << "1:102";
    if (twoPids)
        arguments << "-streamid"
                  << "2:103";
    // Four MP2 frames for each PES ask for 4 * 576 = 2304 bytes of payload.
    arguments << "-pes_payload_size" << QString::number(frameBytes * shape.framesPerPes) << path;
    QString errors;
    run("ffmpeg", arguments, &errors);
    // The file decides: text that ffmpeg printed while still writing it is dropped.
    return QFile::exists(path) ? QString() : errors;
}

QList<double> packetTimes(const QString& path, const QString& stream)
{
    QList<double> times;
    const QByteArray out =
        run("ffprobe", {"-v", "error", "-select_streams", stream, "-show_entries",
                        "packet=pts_time", "-of", "csv=p=0", path});
    for (const QByteArray& line : out.split('\n')) {
        const QByteArray field = line.split(',').value(0).trimmed();
        bool ok = false;
        const double time = field.toDouble(&ok);
        // N/A becomes NaN instead of being skipped, so an index in the list stays the packet's
        // place in the file. The empty piece after the last line break is neither and falls out.
        if (ok || field == "N/A")
            times.append(ok ? time : NAN);
    }
    return times;
}

QList<double> flashTimes(const QString& path, bool elementaryStream)
{
    // -copyts keeps the file's own timestamps, and passthrough keeps ffmpeg from repeating or
    // dropping pictures to even out the rate. For each picture the filter prints a line with its
    // number and time, then one with its average brightness.
    const QByteArray out = run(
        "ffmpeg",
        {"-v", "error", "-copyts", "-i", path, "-map", "0:v", "-fps_mode", "passthrough", "-vf",
         "signalstats,metadata=mode=print:key=lavfi.signalstats.YAVG:file=-", "-f", "null", "-"});
    static const QRegularExpression frameLine(R"(frame:(\d+)\s+pts:\S+\s+pts_time:(\S+))");
    QList<double> times;
    // Carries the time from a picture's first line to the brightness line that follows it.
    double time = 0;
    for (const QByteArray& line : out.split('\n')) {
        const QRegularExpressionMatch frame = frameLine.match(QString::fromUtf8(line));
        // Without timestamps a picture's number gives its time: number 25 is shown at 25 * 0.04 =
        // 1 s. An average above 128 is a white picture, since the others are noise on black.
        if (frame.hasMatch())
            time =
                elementaryStream ? frame.captured(1).toInt() * 0.04 : frame.captured(2).toDouble();
        else if (line.startsWith("lavfi.signalstats.YAVG=") && line.mid(23).toDouble() > 128)
            times.append(time);
    }
    return times;
}

QList<double> beepTimes(const QString& path, const QString& stream)
{
    // The resampler fills gaps and a late start with silence from time 0. That makes a sample's
    // index its time: sample 96000 is at 2 s.
    const QByteArray pcm =
        run("ffmpeg", {"-v", "error", "-copyts", "-i", path, "-map", "0:" + stream, "-af",
                       "aresample=async=1:first_pts=0", "-ac", "1", "-ar",
                       QString::number(SampleRate), "-f", "f32le", "-"});
    QList<double> onsets;
    // Counts the quiet samples since the last loud one. It starts at 0, so a beep within the first
    // 0.1 s of the file is not reported as an onset.
    int quiet = 0;
    for (qsizetype at = 0; at + 4 <= pcm.size(); at += 4) {
        float value = 0;
        std::memcpy(&value, pcm.constData() + at, 4);
        if (std::fabs(value) > 0.05f) {
            // The 1 kHz tone passes through zero twice in 48 samples; asking for more than 4800
            // quiet samples keeps these passages from counting as new beeps.
            if (quiet > SampleRate / 10)
                onsets.append(double(at / 4) / SampleRate);
            quiet = 0;
        } else {
            ++quiet;
        }
    }
    return onsets;
}

// A positive offset means the sound comes late: a flash at 2.00 s and a beep at 2.04 s give 0.04.
// A flash without a beep near it adds nothing, so callers should also look at how many offsets
// they get.
QList<double> avOffsets(const QString& videoPath, const QString& audioPath, bool elementaryStreams)
{
    const QList<double> beeps = beepTimes(audioPath);
    QList<double> offsets;
    for (double flash : flashTimes(videoPath, elementaryStreams)) {
        for (double beep : beeps) {
            if (std::fabs(beep - flash) < 0.5) {
                offsets.append(beep - flash);
                break;
            }
        }
    }
    return offsets;
}

namespace {

// The payloads of one stream joined together, since audio frames may run across PES borders. Each
// stamp remembers where in the joined data its PES began.
struct AudioPes
{
    QByteArray payload;
    QList<std::pair<qsizetype, std::int64_t>> stamps; // payload offset, PTS
};

AudioPes audioPes(const QByteArray& data, int streamId)
{
    AudioPes result;
    const auto byte = [&](qsizetype at) { return static_cast<uchar>(data[at]); };
    qsizetype at = 0;
    while (at + 6 <= data.size()) {
        // Not at a start code: go on byte by byte until the next one.
        if (byte(at) != 0 || byte(at + 1) != 0 || byte(at + 2) != 1) {
            ++at;
            continue;
        }
        const int code = byte(at + 3);
        if (code == 0xBA) {
            // A pack header has no length field. It takes 14 bytes plus the stuffing counted in
            // the low three bits of its last byte.
            at += 14 + (byte(at + 13) & 7);
            continue;
        }
        // The length counts the bytes after the 6 that end with it: 0x07 0xEC is 2028, so the next
        // packet starts 2034 bytes on.
        const qsizetype end = at + 6 + ((byte(at + 4) << 8) | byte(at + 5));
        // A last PES that the end of the file cuts off is left out.
        if (code == streamId && end <= data.size()) {
            // Private stream 1 puts four bytes before the AC3 frames.
            const qsizetype payload = at + 9 + byte(at + 8) + (code == 0xBD ? 4 : 0);
            // The top bit of this byte says that a PTS is there; it then starts right after the
            // header length byte.
            if (byte(at + 7) & 0x80) {
                const std::int64_t pts = PesHeader::timestamp(
                    reinterpret_cast<const std::uint8_t*>(data.constData() + at + 9));
                // Taken before the payload is appended, so the offset is that of this PES's first
                // byte.
                result.stamps.append({result.payload.size(), pts});
            }
            result.payload.append(data.mid(payload, end - payload));
        }
        at = end;
    }
    return result;
}

// Frame starts of MP2 (48 kHz) or AC3 (48 kHz) audio, from the frame headers.
QList<qsizetype> frameStarts(const QByteArray& payload)
{
    // In kbit/s, indexed by the upper four bits of the third header byte; index 15 is refused
    // below, before the lookup.
    static const int mp2Rates[] = {0,   32,  48,  56,  64,  80,  96, 112,
                                   128, 160, 192, 224, 256, 320, 384};
    // Frame sizes in 16-bit words, hence the doubling below. The 38 entries match the check on the
    // index.
    static const int ac3Words[] = {64,  64,  80,   80,   96,   96,   112,  112, 128, 128,
                                   160, 160, 192,  192,  224,  224,  256,  256, 320, 320,
                                   384, 384, 448,  448,  512,  512,  640,  640, 768, 768,
                                   896, 896, 1024, 1024, 1152, 1152, 1280, 1280};
    QList<qsizetype> starts;
    const auto byte = [&](qsizetype at) { return static_cast<uchar>(payload[at]); };
    qsizetype at = 0;
    while (at + 5 <= payload.size()) {
        int size = 0;
        // With index 24 an AC3 frame has 2 * 512 = 1024 bytes. With index 10 an MP2 frame has 144
        // * 192000 / 48000 = 576 bytes, one more when the padding bit is set.
        if (byte(at) == 0x0B && byte(at + 1) == 0x77 && (byte(at + 4) & 0x3F) < 38)
            size = 2 * ac3Words[byte(at + 4) & 0x3F];
        else if (byte(at) == 0xFF && (byte(at + 1) & 0xE0) == 0xE0 && (byte(at + 2) >> 4) < 15)
            size =
                144 * mp2Rates[byte(at + 2) >> 4] * 1000 / SampleRate + ((byte(at + 2) >> 1) & 1);
        if (size <= 0) {
            ++at;
            continue;
        }
        starts.append(at);
        // Jumping over the whole frame keeps bytes inside it that look like a header from being
        // counted.
        at += size;
    }
    return starts;
}

} // namespace

// Also returns -1 when the file cannot be opened or none of the audio PES carries a PTS.
int wrongAudioPesTimestamps(const QString& path, int streamId, double frameSeconds)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const AudioPes pes = audioPes(file.readAll(), streamId);
    if (pes.stamps.isEmpty())
        return -1;
    const QList<qsizetype> starts = frameStarts(pes.payload);
    // 0.024 s are 2160 ticks of the 90 kHz PTS clock.
    const auto frameTicks = std::llround(frameSeconds * 90000);
    // Each PTS says where frame 0 would be; a right one agrees with most.
    QList<std::int64_t> origins;
    qsizetype index = 0;
    // The offsets rise, so the index moves forward through the frames once. With 2160 ticks a
    // frame, PTS 18640 at frame 4 and PTS 27280 at frame 8 both give origin 10000. A PTS after the
    // last frame start has nothing to date and is left out.
    for (const auto& [offset, pts] : pes.stamps) {
        while (index < starts.size() && starts[index] < offset)
            ++index;
        if (index < starts.size())
            origins.append(pts - index * frameTicks);
    }
    std::int64_t line = 0;
    qsizetype most = 0;
    // The most frequent origin is taken as the true line; on a tie the one met first wins.
    for (std::int64_t origin : origins) {
        const qsizetype count = origins.count(origin);
        if (count > most) {
            most = count;
            line = origin;
        }
    }
    return static_cast<int>(std::count_if(origins.cbegin(), origins.cend(),
                                          [&](std::int64_t origin) { return origin != line; }));
}

// Finds the place of the first timed frame in the source, then walks both lists in step. The shift
// is added to recorded times: a source starting at 1.40 s and a recording starting at 0 give 1.40.
// A shift found for one stream can be passed in for another, which then also checks that both were
// moved alike.
QString matchFrameByFrame(const QList<double>& source, const QList<double>& recorded, double* shift)
{
    const auto timed = std::find_if(recorded.cbegin(), recorded.cend(),
                                    [](double time) { return !std::isnan(time); });
    if (timed == recorded.cend())
        return "no timed frame recorded";
    const qsizetype firstTimed = timed - recorded.cbegin();
    const auto indexOf = [&](double time) -> qsizetype {
        for (qsizetype i = 0; i < source.size(); ++i) {
            if (std::fabs(source[i] - time) < Tolerance)
                return i;
        }
        return -1;
    };
    // A NaN in *shift asks for a search, as a null pointer does, but also hands the result back.
    double moved = shift && !std::isnan(*shift) ? *shift : NAN;
    if (std::isnan(moved)) {
        // The first recorded frame is one of the source's: the shift under which most match.
        qsizetype best = -1;
        // Each of the first 200 source times is tried as the partner of the first timed frame and
        // scored by how many of up to 20 recorded frames then hit a source time. On a tie the
        // earlier one stays.
        for (double candidate : source.mid(0, 200)) {
            const double trial = candidate - *timed;
            qsizetype matches = 0;
            for (double time : recorded.mid(firstTimed, 20))
                matches += indexOf(time + trial) >= 0;
            if (matches > best) {
                best = matches;
                moved = trial;
            }
        }
    }
    // Stored before the comparison, so the caller has the shift even when a frame does not match.
    if (shift)
        *shift = moved;
    // The source index of recorded frame 0: if recorded frame 2 is the first with a time and
    // matches source frame 12, this is 10. No match gives -1 or less.
    const qsizetype first = indexOf(*timed + moved) - firstTimed;
    if (first < 0)
        return QStringLiteral("the first frame (%1 s) is none of the source's").arg(*timed);
    for (qsizetype k = firstTimed; k < recorded.size(); ++k) {
        if (std::isnan(recorded[k]))
            continue; // the muxer gave this one no timestamp
        // Comparing by index and not by nearest time is what reveals a missing or doubled frame:
        // from there on the times are one frame apart.
        if (first + k >= source.size() ||
            std::fabs(source[first + k] - recorded[k] - moved) > Tolerance)
            return QStringLiteral("frame %1 at %2 s, the source's is at %3 s")
                .arg(k)
                .arg(recorded[k] + moved, 0, 'f', 6)
                .arg(source.value(first + k, -1), 0, 'f', 6);
    }
    return {};
}

} // namespace TimingProbe
