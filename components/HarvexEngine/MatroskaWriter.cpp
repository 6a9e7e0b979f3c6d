#include "MatroskaWriter.h"

#include "CaptureTexts.h"
#include "CodecConfig.h"
#include "ContinuityCheck.h"
#include "FfmpegCodec.h"
#include "PesAssembler.h"
#include "RandomAccessPoint.h"
#include "TimestampLine.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <algorithm>

namespace {

constexpr std::int64_t Second = 90000;
// Sound a broadcaster sends later than the picture of the same moment: after a cut, the part
// before takes it for so long at most.
constexpr std::int64_t MaxSoundLag = 2 * Second;
// The recording waits so long for every sound track to show its format, then begins without
// the ones that have not.
constexpr std::int64_t MaxAudioWait = 3 * Second;
// A receiver that sends a PMT sends it several times a second; one that has sent none by then
// sends none (dBox2). The tracks of a part are those known at its start.
constexpr std::int64_t MaxTablesWait = Second;
// Sound without a picture to begin at for so long: the recording begins without the picture.
constexpr std::int64_t MaxVideoWait = 10 * Second;
// LATM carries its configuration within the stream, where decoders read it; the track's figures
// are DVB's usual ones when the parser does not tell them.
constexpr int LatmSampleRate = 48000;
constexpr int LatmChannels = 2;

AVMediaType mediaType(TsCodec codec)
{
    if (isVideo(codec))
        return AVMEDIA_TYPE_VIDEO;
    return isAudio(codec) ? AVMEDIA_TYPE_AUDIO : AVMEDIA_TYPE_SUBTITLE;
}

} // namespace

struct MatroskaWriter::Track
{
    Track(const TsStream& stream, std::optional<std::int64_t>& origin,
          std::unique_ptr<AccessUnitParser> parser)
        : stream(stream), time(origin), parser(std::move(parser))
    {
    }
    ~Track() { avcodec_parameters_free(&parameters); }
    Track(const Track&) = delete;
    Track& operator=(const Track&) = delete;

    TsStream stream;
    ContinuityCheck continuity;
    PesAssembler assembler;
    TimestampLine time;
    std::unique_ptr<AccessUnitParser> parser;
    AVCodecParameters* parameters = nullptr; // once its format is known
    int index = -1;                          // in the current part; -1: not in it
    int endingIndex = -1;                    // in the part before, while it takes late units
    std::int64_t lastDts = 0;
    bool written = false;
};

MatroskaWriter::MatroskaWriter(const QString& path, qint64 splitBytes, int videoPid,
                               const StreamSurvey& survey, ReportSink& reports)
    : m_splitBytes(splitBytes), m_videoPid(videoPid), m_survey(survey), m_reports(reports),
      m_parts(path, reports), m_splitting(splitBytes > 0)
{
}

MatroskaWriter::~MatroskaWriter() = default;

void MatroskaWriter::create()
{
    m_parts.createFirst();
}

bool MatroskaWriter::carries(const TsStream& stream) const
{
    if (isVideo(stream.codec))
        return stream.pid == m_videoPid;
    return stream.codec != TsCodec::Teletext && stream.codec != TsCodec::Unknown;
}

void MatroskaWriter::packet(const TsPacket& packet)
{
    if (m_failed || m_finished || !m_parts.current())
        return;
    if (m_survey.changes() != m_tracksMade)
        makeTracks();
    Track* track = m_trackOfPid[packet.pid()];
    if (!track || packet.transportError() || packet.payloadSize() <= 0)
        return;
    const ContinuityCheck::Result order = track->continuity.check(packet);
    if (order == ContinuityCheck::Result::Duplicate || order == ContinuityCheck::Result::NoPayload)
        return;
    auto unit = track->assembler.push(packet.payload(), packet.payloadSize(), packet.unitStart(),
                                      order == ContinuityCheck::Result::Lost);
    if (!unit)
        return;
    std::int64_t pts = unit->pts;
    std::int64_t dts = unit->dts;
    if (track->time.place(pts, dts))
        track->parser->push(unit->payload, pts, dts,
                            [&](const AccessUnit& access) { accessUnit(*track, access); });
    track->assembler.recycle(std::move(unit->payload));
}

// A track for every stream of the programme Matroska can hold, from the moment it is told apart.
void MatroskaWriter::makeTracks()
{
    m_tracksMade = m_survey.changes();
    for (const TsStream& stream : m_survey.streams()) {
        if (Track* track = m_trackOfPid[stream.pid]) {
            track->stream.language = stream.language; // the PMT may come later
            continue;
        }
        if (m_notCarried.contains(stream.pid))
            continue;
        // A picture not asked for (sound alone asked of a programme with one) stays out.
        if (isVideo(stream.codec) && stream.pid != m_videoPid)
            continue;
        auto parser = carries(stream) ? AccessUnitParser::make(stream.codec) : nullptr;
        if (!parser) {
            m_notCarried.insert(stream.pid);
            m_reports.message(CaptureTexts::notInMatroska(stream.pid, codecName(stream.codec)));
            continue;
        }
        m_tracks.push_back(std::make_unique<Track>(stream, m_origin, std::move(parser)));
        m_trackOfPid[stream.pid] = m_tracks.back().get();
        // Subtitles need nothing from the stream to be declared: they may be silent for long.
        if (stream.codec == TsCodec::DvbSubtitle)
            learn(*m_tracks.back(), AccessUnit{}, false);
    }
}

void MatroskaWriter::accessUnit(Track& track, const AccessUnit& unit)
{
    const bool video = track.stream.pid == m_videoPid && isVideo(track.stream.codec);
    const bool randomAccessPoint =
        video && randomAccess(track.stream.codec,
                              QByteArray::fromRawData(reinterpret_cast<const char*>(unit.data),
                                                      unit.size)) == RandomAccess::Yes;
    learn(track, unit, randomAccessPoint);
    track.lastDts = unit.dts;
    if (!m_begun) {
        if (!mayBegin(track, unit, randomAccessPoint))
            return;
        if (!beginPart(unit, file()))
            return;
    } else if (wantsCut(track, randomAccessPoint)) {
        nextPart(unit);
    }
    if (!m_failed)
        write(track, unit, !video || randomAccessPoint);
    if (m_ending && !m_failed && partBeforeDone(unit.dts))
        endPartBefore();
}

// The track's format, from the first unit that shows it.
void MatroskaWriter::learn(Track& track, const AccessUnit& unit, bool randomAccessPoint)
{
    if (track.parameters)
        return;
    const TsCodec codec = track.stream.codec;
    QByteArray config;
    if (needsCodecConfig(codec)) {
        if (isVideo(codec) && !randomAccessPoint)
            return;
        config = codecConfig(codec, unit.data, unit.size);
        if (config.isEmpty())
            return;
    }
    const AVCodecContext& context = track.parser->context();
    const bool latm = codec == TsCodec::AacLatm;
    if (isVideo(codec) && (track.parser->width() <= 0 || track.parser->height() <= 0))
        return;
    if (isAudio(codec) && !latm && (context.sample_rate <= 0 || context.ch_layout.nb_channels <= 0))
        return;

    AVCodecParameters* parameters = avcodec_parameters_alloc();
    if (!parameters)
        return;
    parameters->codec_type = mediaType(codec);
    parameters->codec_id = ffmpegCodec(codec);
    if (isVideo(codec)) {
        parameters->width = track.parser->width();
        parameters->height = track.parser->height();
        parameters->sample_aspect_ratio = context.sample_aspect_ratio;
    } else if (isAudio(codec)) {
        parameters->sample_rate = context.sample_rate > 0 ? context.sample_rate : LatmSampleRate;
        if (context.ch_layout.nb_channels > 0)
            av_channel_layout_copy(&parameters->ch_layout, &context.ch_layout);
        else
            av_channel_layout_default(&parameters->ch_layout, LatmChannels);
        parameters->bit_rate = context.bit_rate;
    }
    if (!config.isEmpty()) {
        parameters->extradata = static_cast<std::uint8_t*>(
            av_mallocz(size_t(config.size()) + AV_INPUT_BUFFER_PADDING_SIZE));
        if (parameters->extradata) {
            std::copy(config.cbegin(), config.cend(), parameters->extradata);
            parameters->extradata_size = int(config.size());
        }
    }
    track.parameters = parameters;
}

// The recording begins at a random access point of the picture once every sound track has
// shown its format (or has had its time), or at a sound frame in a programme without picture.
bool MatroskaWriter::mayBegin(const Track& track, const AccessUnit& unit, bool randomAccessPoint)
{
    if (!track.parameters)
        return false;
    if (!m_firstChance)
        m_firstChance = unit.dts;
    const std::int64_t waited = unit.dts - *m_firstChance;
    const bool audio = isAudio(track.stream.codec);
    if (m_videoPid != 0 && !m_withoutVideo && audio && waited > MaxVideoWait) {
        m_withoutVideo = true;
        m_reports.message(CaptureTexts::noPictureOnPid(m_videoPid));
    }
    const bool leads = m_videoPid != 0 && !m_withoutVideo ? randomAccessPoint : audio;
    if (!leads || (!m_survey.hasReceiverPmt() && waited < MaxTablesWait))
        return false;
    // Every PID asked for told apart, and the format of every sound track known.
    const bool soundKnown =
        m_survey.allKnown() && std::all_of(m_tracks.cbegin(), m_tracks.cend(), [](const auto& t) {
            return !isAudio(t->stream.codec) || t->parameters;
        });
    return soundKnown || waited > MaxAudioWait;
}

// A new part at the split size, or for a sound track that joined: at a random access point of
// the picture (a sound frame of the first track without one).
bool MatroskaWriter::wantsCut(const Track& track, bool randomAccessPoint) const
{
    if (!m_newParts || m_ending)
        return false;
    const bool leads = m_videoPid != 0 && !m_withoutVideo ? randomAccessPoint : track.index == 0;
    if (!leads)
        return false;
    if (m_splitting && file().size() >= m_splitBytes)
        return true;
    return std::any_of(m_tracks.cbegin(), m_tracks.cend(), [](const auto& t) {
        return isAudio(t->stream.codec) && t->parameters && t->index < 0;
    });
}

// The new part begins at once; the part before takes the sound of the moments before the cut
// that comes after it, until every stream has passed the cut.
void MatroskaWriter::nextPart(const AccessUnit& first)
{
    auto next = m_parts.createNext();
    if (!next) {
        m_newParts = false; // the current part grows
        return;
    }
    m_nextFile = std::move(next);
    m_ending = std::move(m_muxer);
    m_endingOrigin = m_partOrigin;
    for (const auto& track : m_tracks)
        track->endingIndex = track->index;
    beginPart(first, *m_nextFile);
}

bool MatroskaWriter::partBeforeDone(std::int64_t dts) const
{
    if (dts - m_partOrigin > MaxSoundLag)
        return true;
    return std::all_of(m_tracks.cbegin(), m_tracks.cend(), [this](const auto& track) {
        return track->endingIndex < 0 || track->stream.codec == TsCodec::DvbSubtitle ||
               track->lastDts >= m_partOrigin;
    });
}

void MatroskaWriter::endPartBefore()
{
    const int result = m_ending->close();
    m_ending.reset();
    for (const auto& track : m_tracks)
        track->endingIndex = -1;
    if (result < 0 && !file().failed())
        m_reports.message(
            CaptureTexts::matroskaNotFinished(file().path(), CaptureTexts::muxerError(result)));
    file().close();
    if (file().failed()) {
        stopWriting(file().errorString());
        return;
    }
    m_parts.moveTo(std::move(m_nextFile)); // closed already: nothing left to fail
}

// The streams in the programme's order (video first), those whose format is known.
bool MatroskaWriter::beginPart(const AccessUnit& first, OutputFile& out)
{
    m_partOrigin = first.dts;
    m_partPictureStart = first.pts;
    for (const auto& track : m_tracks)
        track->index = -1;
    QList<MatroskaMuxer::Track> declared;
    for (const TsStream& stream : m_survey.streams()) {
        Track* track = m_trackOfPid[stream.pid];
        if (!track || !track->parameters || (m_withoutVideo && stream.pid == m_videoPid))
            continue;
        track->index = int(declared.size());
        declared.append({track->parameters, track->stream.language});
        if (!m_reportedPids.contains(stream.pid)) {
            m_reportedPids.insert(stream.pid);
            m_reports.message(CaptureTexts::streamFound(stream.pid, m_survey.describe(stream)));
        }
    }
    m_muxer = std::make_unique<MatroskaMuxer>(out);
    if (const int result = m_muxer->open(declared); result < 0) {
        m_muxer.reset();
        stopWriting(CaptureTexts::muxerError(result));
        return false;
    }
    m_begun = true;
    return true;
}

void MatroskaWriter::write(Track& track, const AccessUnit& unit, bool keyFrame)
{
    // Before the part began: the part before takes it while it is still open.
    const bool late = unit.dts < m_partOrigin;
    // Pictures shown before the first one refer to pictures before it (an open GOP's leading
    // B-pictures): they cannot be decoded.
    if (!late && track.stream.pid == m_videoPid && unit.pts < m_partPictureStart)
        return;
    MatroskaMuxer* muxer = late ? m_ending.get() : m_muxer.get();
    const int index = late ? track.endingIndex : track.index;
    if (!muxer || index < 0)
        return;
    AccessUnit placed = unit;
    const std::int64_t origin = late ? m_endingOrigin : m_partOrigin;
    placed.pts -= origin;
    placed.dts -= origin;
    // Matroska keeps AAC frames without their ADTS header (7 bytes, 9 with its checksum).
    if (track.stream.codec == TsCodec::AacAdts) {
        const int header = unit.size > 1 && (unit.data[1] & 1) ? 7 : 9;
        if (unit.size <= header)
            return;
        placed.data += header;
        placed.size -= header;
    }
    const int result = muxer->write(index, placed, keyFrame);
    OutputFile& out = late || !m_nextFile ? file() : *m_nextFile;
    if (out.failed()) {
        if (m_ending)
            endPartBefore(); // the failed file is the current part now
        if (!m_failed)
            stopWriting(out.errorString());
        return;
    }
    if (result < 0) {
        m_reports.message(
            CaptureTexts::unitRefused(track.stream.pid, CaptureTexts::muxerError(result)));
        return;
    }
    track.written = true;
    if (!late && track.index == 0) {
        m_firstPts = std::min(m_firstPts.value_or(unit.pts), unit.pts);
        m_lastPts = std::max(m_lastPts, unit.pts);
    }
}

void MatroskaWriter::closeMuxer()
{
    if (!m_muxer)
        return;
    const int result = m_muxer->close();
    m_muxer.reset();
    // A failed write is the file's to tell.
    if (result < 0 && !file().failed())
        m_reports.message(
            CaptureTexts::matroskaNotFinished(file().path(), CaptureTexts::muxerError(result)));
}

void MatroskaWriter::stopWriting(const QString& reason)
{
    m_failed = true;
    if (m_nextFile) {
        // Writing ends before the new part got going: the part before is the last.
        m_muxer.reset();
        m_nextFile->discard();
        m_nextFile.reset();
        m_muxer = std::move(m_ending);
    }
    closeMuxer();
    file().close();
    m_parts.endedOnError();
    m_reports.message(CaptureTexts::writeFailed(file().path(), reason));
}

void MatroskaWriter::restart()
{
    for (const auto& track : m_tracks) {
        track->continuity.restart();
        track->assembler.restart();
    }
}

void MatroskaWriter::flush()
{
    if (m_failed || !m_parts.current())
        return;
    for (MatroskaMuxer* muxer : {m_ending.get(), m_muxer.get()})
        if (muxer)
            muxer->flush();
    for (OutputFile* out : {m_parts.current(), m_nextFile.get()})
        if (out && !m_failed && !out->flush())
            stopWriting(out->errorString());
}

void MatroskaWriter::finish()
{
    if (!m_parts.current() || m_failed || m_finished)
        return;
    m_finished = true;
    if (!m_begun) {
        m_reports.message(CaptureTexts::noDataReceived(file().path()));
        m_parts.discardCurrent();
        return;
    }
    if (m_ending)
        endPartBefore();
    if (m_failed)
        return;
    closeMuxer();
    for (int pid : m_survey.requested()) {
        const Track* track = m_trackOfPid[pid];
        if (!m_notCarried.contains(pid) && !(track && track->written))
            m_reports.message(CaptureTexts::pidNotRecorded(pid));
    }
    file().close();
    if (file().failed())
        stopWriting(file().errorString());
}

qint64 MatroskaWriter::bytesWritten() const
{
    return m_parts.bytesWritten();
}

QStringList MatroskaWriter::files() const
{
    return m_parts.files();
}

QString MatroskaWriter::stateText() const
{
    return m_parts.stateText(m_begun);
}
