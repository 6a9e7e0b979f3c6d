/*
 * Opens an encoder for the stream's format, fills one frame with silence and feeds that same frame
 * until enough packets have come out, joined in one byte array. Setup that fails yields an empty
 * array; an encoder that refuses input later ends the loop with what was made so far, possibly
 * fewer than count.
 */
#include "SilentAudio.h"

#include "StreamCodec.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/samplefmt.h>
}

#include <memory>

namespace {

// The FFmpeg free functions take a pointer to the pointer; here that is the deleter's own
// parameter.
struct CodecFree
{
    void operator()(AVCodecContext* codec) const { avcodec_free_context(&codec); }
};
struct FrameFree
{
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketFree
{
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};

} // namespace

QByteArray silentAudioFrames(const StreamFormat& format, int count)
{
    const AVCodec* encoder = avcodec_find_encoder(codecOf(format));
    if (!encoder || count <= 0 || format.sampleRate <= 0)
        return {};
    std::unique_ptr<AVCodecContext, CodecFree> codec(avcodec_alloc_context3(encoder));
    if (!codec)
        return {};
    codec->sample_rate = format.sampleRate;
    codec->bit_rate = format.bitRate;
    // The encoder's first listed sample format, as avcodec_open2() refuses one it does not
    // support.
    codec->sample_fmt = encoder->sample_fmts ? encoder->sample_fmts[0] : AV_SAMPLE_FMT_S16;
    av_channel_layout_default(&codec->ch_layout, format.channels > 0 ? format.channels : 2);
    if (avcodec_open2(codec.get(), encoder, nullptr) < 0)
        return {};
    std::unique_ptr<AVFrame, FrameFree> frame(av_frame_alloc());
    if (!frame)
        return {};
    // frame_size is known only once the codec is open, so the frame is set up after
    // avcodec_open2().
    frame->nb_samples = codec->frame_size;
    frame->format = codec->sample_fmt;
    frame->sample_rate = codec->sample_rate;
    if (av_channel_layout_copy(&frame->ch_layout, &codec->ch_layout) < 0 ||
        av_frame_get_buffer(frame.get(), 0) < 0)
        return {};
    av_samples_set_silence(frame->extended_data, 0, frame->nb_samples, codec->ch_layout.nb_channels,
                           codec->sample_fmt);
    std::unique_ptr<AVPacket, PacketFree> packet(av_packet_alloc());
    if (!packet)
        return {};
    QByteArray frames;
    int made = 0;
    // The encoder may hold a frame or two back: silence goes in until enough came out.
    for (int fed = 0; made < count && fed < count + 16; ++fed) {
        if (avcodec_send_frame(codec.get(), frame.get()) < 0)
            break;
        // Takes out ready packets before the next send, which could otherwise be refused; with
        // count 3, at most 19 frames go in.
        while (made < count && avcodec_receive_packet(codec.get(), packet.get()) == 0) {
            frames.append(reinterpret_cast<const char*>(packet->data), packet->size);
            av_packet_unref(packet.get());
            ++made;
        }
    }
    return frames;
}
