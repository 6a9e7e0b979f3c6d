#pragma once

#include "CaptureOutput.h"
#include "CleanStart.h"
#include "PartFiles.h"
#include "ReportSink.h"

#include <QHash>

#include <memory>

struct AVFormatContext;
struct AVPacket;

// MPEG-2 program stream through libavformat's "vob" muxer, in parts "<name>[01].m2p", ... A new
// part begins at a sequence header once the split size is reached, and every part begins with a
// pack and a system header and a clean start, so each plays alone and in sync. A stream that
// joins late, or data the muxer holds back beyond its bound, starts a new program stream within
// the part.
class ProgramStreamWriter : public CaptureOutput
{
public:
    ProgramStreamWriter(const QString& path, qint64 splitBytes, ReportSink& reports);
    ~ProgramStreamWriter() override;

    void create() override;
    void begin(const QList<StreamFormat>& streams) override;
    void addStream(const StreamFormat& stream, std::int64_t lateTicks) override;
    void write(const MediaUnit& unit) override;
    void flush() override;
    void finish() override;
    void discard() override;

    bool failed() const override { return m_failed; }
    qint64 bytesWritten() const override;
    QStringList files() const override;
    QString stateText() const override;

private:
    // FFmpeg's result: 0, or a negative error after which no muxer is kept.
    int openMuxer();
    int declareStream(const StreamFormat& format);
    int attachOutput();
    void openMuxerOrStop();
    void closeMuxer();
    void freeMuxer();
    void restartMuxer();
    void startNextPart();
    void writeFailed();
    void stopWriting(const QString& reason);
    OutputFile& file() const { return *m_parts.current(); }
    static int writeToFile(void* opaque, std::uint8_t* data, int size);

    qint64 m_splitBytes;
    ReportSink& m_reports;
    QList<StreamFormat> m_streams;
    QHash<int, int> m_streamOfPid;
    int m_videoPid = 0;
    PartFiles m_parts;
    bool m_splitting;
    bool m_failed = false;
    qint64 m_framesInPart = 0;
    bool m_restartPending = false;
    bool m_overflowReported = false;
    qint64 m_bytesToMuxer = 0; // since it was opened
    qint64 m_bytesFromMuxer = 0;
    CleanStart m_partStart{true};
    AVFormatContext* m_muxer = nullptr;
    struct PacketDeleter
    {
        void operator()(AVPacket* packet) const;
    };
    std::unique_ptr<AVPacket, PacketDeleter> m_packet;
};
