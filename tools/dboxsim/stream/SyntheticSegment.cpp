/*
 * Makes one loop's worth of transport stream in memory: synthesizeSegment() checks the PIDs,
 * encodes each track completely, muxes the collected packets with FFmpeg and then puts the
 * programme's own tables in. Encoders and generated data both end up as EncodedStream, so the
 * muxing treats them alike. The list of PIDs and the list of streams are matched by position and
 * must be built in the same order. Failures surface as std::runtime_error.
 */
#include "SyntheticSegment.h"

#include "ProgramTables.h"
#include "SubtitleDisplaySet.h"
#include "TeletextPage.h"
#include "TsPacket.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int FrameRate = 25;
constexpr int SampleRate = 48000;
constexpr double SegmentSeconds = SyntheticSegmentTicks / 90000.0;
constexpr int FrameTicks = 90000 / FrameRate;
constexpr int SubtitleFrames = FrameRate; // a display set each second

struct CodecContextDeleter
{
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct FrameDeleter
{
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketDeleter
{
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
using CodecContext = std::unique_ptr<AVCodecContext, CodecContextDeleter>;
using Frame = std::unique_ptr<AVFrame, FrameDeleter>;
using Packet = std::unique_ptr<AVPacket, PacketDeleter>;

// FFmpeg reports failure as a negative code; turned into an exception, it unwinds through the
// smart pointers above, which free the contexts, frames and packets.
void check(int result, const char* what)
{
    if (result < 0) {
        char text[AV_ERROR_MAX_STRING_SIZE] = {};
        av_strerror(result, text, sizeof text);
        throw std::runtime_error(std::string(what) + ": " + text);
    }
}

CodecContext openEncoder(AVCodecID id, const std::function<void(AVCodecContext*)>& configure)
{
    const AVCodec* codec = avcodec_find_encoder(id);
    if (!codec)
        throw std::runtime_error(std::string("no encoder for ") + avcodec_get_name(id));
    CodecContext context(avcodec_alloc_context3(codec));
    // Settings count only before avcodec_open2(), so the caller's function runs between allocation
    // and opening.
    configure(context.get());
    check(avcodec_open2(context.get(), codec, nullptr), "opening encoder");
    return context;
}

// One stream of the segment: its encoder (none for data made here) and the packets it produced.
struct EncodedStream
{
    CodecContext encoder;
    AVCodecID dataCodec = AV_CODEC_ID_NONE;
    AVStream* stream = nullptr;
    std::vector<Packet> packets;

    // Data made here is stamped directly in 90 kHz ticks; encoded packets count in their encoder's
    // unit, a picture or a sample.
    AVRational timeBase() const { return encoder ? encoder->time_base : AVRational{1, 90000}; }
    void describe(AVCodecParameters* parameters) const
    {
        if (encoder) {
            check(avcodec_parameters_from_context(parameters, encoder.get()), "stream parameters");
            return;
        }
        parameters->codec_type = AVMEDIA_TYPE_SUBTITLE;
        parameters->codec_id = dataCodec;
    }
    void addData(const QByteArray& data, std::int64_t ticks)
    {
        Packet packet(av_packet_alloc());
        check(av_new_packet(packet.get(), static_cast<int>(data.size())), "data packet");
        std::copy(data.begin(), data.end(), packet->data);
        packet->pts = packet->dts = ticks;
        packets.push_back(std::move(packet));
    }

    void collect()
    {
        for (;;) {
            Packet packet(av_packet_alloc());
            const int result = avcodec_receive_packet(encoder.get(), packet.get());
            // Neither is an error: EAGAIN means the encoder wants another frame first, EOF that it
            // has been flushed and is empty. As encode() empties the encoder after each frame, the
            // next frame finds room.
            if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
                return;
            check(result, "encoding");
            packets.push_back(std::move(packet));
        }
    }
    // A null frame starts the flush: the encoder then gives out what it still holds and takes no
    // more frames.
    void encode(AVFrame* frame)
    {
        check(avcodec_send_frame(encoder.get(), frame), "encoding");
        collect();
    }
};

// H.264 as broadcasters send it: open GOPs of 12 pictures (an I-picture with a recovery point
// each 0.48 s) and an IDR picture each 2.4 s, SPS and PPS before every key picture.
constexpr int H264IdrFrames = 60;

void configureH264(AVCodecContext* c)
{
    c->gop_size = 12;
    c->max_b_frames = 2;
    av_opt_set(c->priv_data, "preset", "superfast", 0);
    av_opt_set(c->priv_data, "x264-params", "open-gop=1:scenecut=0:aud=1:log=-1", 0);
    // Makes an I-picture requested through pict_type an IDR picture; encodeVideo() requests one
    // every 60 pictures, 60 / 25 = 2.4 s.
    av_opt_set_int(c->priv_data, "forced-idr", 1, 0);
}

void configureMpeg2(AVCodecContext* c)
{
    c->gop_size = 6;
    c->max_b_frames = 2;
    // Closed GOPs that divide the loop, so every loop starts with a decodable picture; short
    // ones, so a recording that must begin at a sequence header loses little of its start.
    c->flags |= AV_CODEC_FLAG_CLOSED_GOP;
    // A threshold this high keeps the moving pattern from being taken for a scene cut, which would
    // break the regular GOPs of 6.
    av_opt_set_int(c->priv_data, "sc_threshold", 1000000000, 0);
}

EncodedStream encodeVideo(const StreamServerOptions& options)
{
    const bool h264 = options.videoCodec == StreamServerOptions::VideoCodec::H264;
    EncodedStream video;
    video.encoder =
        openEncoder(h264 ? AV_CODEC_ID_H264 : AV_CODEC_ID_MPEG2VIDEO, [&](AVCodecContext* c) {
            c->width = options.width;
            c->height = options.height;
            c->pix_fmt = AV_PIX_FMT_YUV420P;
            c->time_base = AVRational{1, FrameRate};
            c->framerate = AVRational{FrameRate, 1};
            if (h264)
                configureH264(c);
            else
                configureMpeg2(c);
            c->bit_rate = options.videoBitRate;
            // The declared maximum holds what the encoder makes: muxers pace themselves by it.
            c->rc_max_rate = options.videoBitRate * 2;
            c->rc_buffer_size = options.videoBitRate;
        });
    Frame frame(av_frame_alloc());
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = options.width;
    frame->height = options.height;
    check(av_frame_get_buffer(frame.get(), 0), "allocating a picture");
    const int frames = static_cast<int>(std::lround(SegmentSeconds * FrameRate));
    for (int n = 0; n < frames; ++n) {
        // The encoder may still hold a reference to the last picture's buffers; this gives the
        // frame fresh ones in that case, so drawing does not alter a picture not yet encoded.
        check(av_frame_make_writable(frame.get()), "allocating a picture");
        // Diagonal stripes that move, with grain so the encoder spends its bitrate as on a real
        // broadcast, and a colour that changes over the segment.
        uint32_t grain = 2463534242u + n;
        for (int y = 0; y < options.height; ++y)
            for (int x = 0; x < options.width; ++x) {
                // A xorshift generator seeded by the picture number alone: the noise differs from
                // picture to picture but is the same on every run. Its state must not be 0, which
                // it would never leave.
                grain ^= grain << 13;
                grain ^= grain >> 17;
                grain ^= grain << 5;
                // The cast wraps at 256, which makes the stripes: x = 100, y = 80, n = 10 gives
                // 100 + 160 + 40 = 300, so 44 before the grain of 0 to 63. The row offset uses
                // linesize, as rows may be padded beyond the width.
                frame->data[0][y * frame->linesize[0] + x] =
                    static_cast<uint8_t>(x + 2 * y + 4 * n + (grain & 0x3F));
            }
        for (int y = 0; y < options.height / 2; ++y)
            for (int x = 0; x < options.width / 2; ++x) {
                frame->data[1][y * frame->linesize[1] + x] = static_cast<uint8_t>(64 + n);
                frame->data[2][y * frame->linesize[2] + x] = static_cast<uint8_t>(192 - n);
            }
        frame->pts = n;
        frame->pict_type =
            h264 && n % H264IdrFrames == 0 ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
        video.encode(frame.get());
    }
    // Without this flush the last pictures, held back for B-picture reordering, would be missing
    // from the loop.
    video.encode(nullptr);
    return video;
}

AVCodecID audioCodecId(StreamServerOptions::AudioCodec codec)
{
    switch (codec) {
    case StreamServerOptions::AudioCodec::Ac3:
        return AV_CODEC_ID_AC3;
    case StreamServerOptions::AudioCodec::Aac:
        return AV_CODEC_ID_AAC;
    case StreamServerOptions::AudioCodec::Mp2:
        break;
    }
    return AV_CODEC_ID_MP2;
}

EncodedStream encodeAudio(StreamServerOptions::AudioCodec codec, double toneHz)
{
    // AC3 and AAC take planar float samples, MPEG audio interleaved integers.
    const bool planar = codec != StreamServerOptions::AudioCodec::Mp2;
    EncodedStream audio;
    audio.encoder = openEncoder(audioCodecId(codec), [&](AVCodecContext* c) {
        c->sample_rate = SampleRate;
        c->sample_fmt = planar ? AV_SAMPLE_FMT_FLTP : AV_SAMPLE_FMT_S16;
        av_channel_layout_default(&c->ch_layout, 2);
        c->bit_rate = 192000;
        c->time_base = AVRational{1, SampleRate};
    });
    AVCodecContext* c = audio.encoder.get();
    Frame frame(av_frame_alloc());
    frame->format = c->sample_fmt;
    // The encoder sets its frame size when it opens, so the frame can be laid out only now.
    frame->nb_samples = c->frame_size;
    frame->sample_rate = SampleRate;
    check(av_channel_layout_copy(&frame->ch_layout, &c->ch_layout), "audio layout");
    check(av_frame_get_buffer(frame.get(), 0), "allocating samples");
    const int total = static_cast<int>(std::lround(SegmentSeconds * SampleRate));
    for (int start = 0; start < total; start += c->frame_size) {
        check(av_frame_make_writable(frame.get()), "allocating samples");
        for (int i = 0; i < c->frame_size; ++i) {
            // The phase comes from the position in the whole segment, not in the frame, so the
            // tone runs on without clicks at frame borders.
            const double value = 0.3 * std::sin(2 * M_PI * toneHz * (start + i) / SampleRate);
            if (planar) {
                for (int channel = 0; channel < 2; ++channel)
                    reinterpret_cast<float*>(frame->data[channel])[i] = static_cast<float>(value);
            } else {
                auto* samples = reinterpret_cast<int16_t*>(frame->data[0]);
                samples[2 * i] = samples[2 * i + 1] = static_cast<int16_t>(value * 32767);
            }
        }
        // Counted in samples, matching the time base of 1 / 48000.
        frame->pts = start;
        audio.encode(frame.get());
    }
    audio.encode(nullptr);
    // An encoder with a delay (AAC) gives one frame more, before the start: the loop holds no
    // more than its time, or its timestamps would overlap the next loop's.
    const auto frames = static_cast<size_t>(total / c->frame_size);
    // Both conditions matter: a packet before time 0 stays as long as the count fits, and one at
    // or after 0 is kept even when there are too many.
    while (audio.packets.size() > frames && audio.packets.front()->pts < 0)
        audio.packets.erase(audio.packets.begin());
    return audio;
}

EncodedStream teletextStream()
{
    EncodedStream teletext;
    teletext.dataCodec = AV_CODEC_ID_DVB_TELETEXT;
    const QByteArray data = teletextPesData();
    // As broadcast: a PES packet with each picture.
    for (std::int64_t ticks = 0; ticks < SyntheticSegmentTicks; ticks += FrameTicks)
        teletext.addData(data, ticks);
    return teletext;
}

EncodedStream subtitleStream(const StreamServerOptions& options)
{
    EncodedStream subtitles;
    subtitles.dataCodec = AV_CODEC_ID_DVB_SUBTITLE;
    int version = 0;
    for (std::int64_t ticks = 0; ticks < SyntheticSegmentTicks;
         ticks += SubtitleFrames * FrameTicks) {
        // The version grows by one with each set, 90000 ticks apart; subtitleDisplaySet() uses its
        // low four bits, so the 17th set has version 0 again.
        subtitles.addData(subtitleDisplaySet(version++, options.width, options.height), ticks);
    }
    return subtitles;
}

// Every PID of the programme, each once, none reserved.
std::vector<int> programmePids(const StreamServerOptions& options)
{
    // The order is video, audio tracks, added track, teletext, subtitles, the order in which
    // synthesizeSegment() adds its streams. An absent teletext or subtitle PID takes no place in
    // either list.
    std::vector<int> pids{options.videoPid};
    for (const auto& track : options.audioTracks)
        pids.push_back(track.pid);
    if (options.addedAudioTrack)
        pids.push_back(options.addedAudioTrack->pid);
    for (const int pid : {options.teletextPid, options.subtitlePid}) {
        if (pid)
            pids.push_back(pid);
    }
    // Starts with the PMT's PID, so a track on it counts as a duplicate. With video on 101 and
    // audio on 102, teletext on 102 throws.
    std::set<int> distinct{options.pmtPid};
    for (const int pid : pids) {
        if (pid < 0x20 || pid > 0x1FFE || !distinct.insert(pid).second)
            throw std::runtime_error("PID " + std::to_string(pid) +
                                     " is reserved or used twice in the programme");
    }
    return pids;
}

} // namespace

QByteArray synthesizeSegment(const StreamServerOptions& options)
{
    // Checked before the encoding, so unusable PIDs fail without that work.
    const std::vector<int> pids = programmePids(options);
    std::vector<EncodedStream> streams;
    // Video is encoded for a radio programme as well; the radio flag is not looked at here.
    streams.push_back(encodeVideo(options));
    double tone = 440;
    QList<StreamServerOptions::AudioTrack> audioTracks = options.audioTracks;
    if (options.addedAudioTrack)
        audioTracks.append(*options.addedAudioTrack);
    for (const auto& track : audioTracks) {
        streams.push_back(encodeAudio(track.codec, tone));
        // Each track sounds a fifth above the one before (440, 660, 990 Hz), so a listener can
        // tell them apart.
        tone *= 1.5;
    }
    if (options.teletextPid)
        streams.push_back(teletextStream());
    if (options.subtitlePid)
        streams.push_back(subtitleStream(options));

    AVFormatContext* muxer = nullptr;
    check(avformat_alloc_output_context2(&muxer, nullptr, "mpegts", nullptr), "TS muxer");
    const std::unique_ptr<AVFormatContext, void (*)(AVFormatContext*)> owner(muxer,
                                                                             avformat_free_context);
    // Must come before the header is written, when the muxer assigns its PIDs.
    check(av_opt_set_int(muxer->priv_data, "mpegts_pmt_start_pid", options.pmtPid, 0), "PMT PID");
    for (size_t i = 0; i < streams.size(); ++i) {
        streams[i].stream = avformat_new_stream(muxer, nullptr);
        // The TS muxer takes the stream's id as its PID.
        streams[i].stream->id = pids[i];
        streams[i].describe(streams[i].stream->codecpar);
        streams[i].stream->time_base = streams[i].timeBase();
    }
    check(avio_open_dyn_buf(&muxer->pb), "TS buffer");
    check(avformat_write_header(muxer, nullptr), "TS header");
    for (auto& encoded : streams) {
        for (auto& packet : encoded.packets) {
            // The time base set above is only a wish that writing the header may replace, so the
            // stream's value is read again here. At 1 / 90000, picture 1 of 25 per second becomes
            // 3600 and audio sample 1152 becomes 2160.
            av_packet_rescale_ts(packet.get(), encoded.timeBase(), encoded.stream->time_base);
            packet->stream_index = encoded.stream->index;
            // The streams come one after another, each whole; the muxer queues the packets and
            // writes them in order of decoding time. It takes over the packet's data and leaves
            // the packet blank, so the smart pointer frees just the empty shell.
            check(av_interleaved_write_frame(muxer, packet.get()), "TS muxing");
        }
    }
    // Also writes out the packets still queued for interleaving, so the buffer may be closed only
    // after it.
    check(av_write_trailer(muxer), "TS trailer");
    uint8_t* buffer = nullptr;
    const int size = avio_close_dyn_buf(muxer->pb, &buffer);
    // Closing freed the I/O context, so the muxer must not keep the pointer. The bytes now belong
    // to this function, which copies them before av_free().
    muxer->pb = nullptr;
    QByteArray segment(reinterpret_cast<const char*>(buffer), size);
    av_free(buffer);
    // The programme's own PAT and PMT where the muxer placed its tables.
    ProgramTables::replaceTables(segment, options);
    return segment;
}
