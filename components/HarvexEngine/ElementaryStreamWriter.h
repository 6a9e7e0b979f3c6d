#pragma once

#include "CaptureOutput.h"
#include "OutputFile.h"
#include "ReportSink.h"

#include <memory>

// The video PID's payload into the .m2v file from a sequence header on, and the audio PID's into
// the .m2a file from a frame start on (again after a loss, so no broken frame is written). A file
// that fails stops; the other goes on.
class ElementaryStreamWriter : public CaptureOutput
{
public:
    // An empty path or a PID of 0 leaves that file out.
    ElementaryStreamWriter(int videoPid, const QString& videoPath, int audioPid,
                           const QString& audioPath, ReportSink& reports);

    void create() override;
    void begin(const QList<StreamFormat>& streams) override;
    void write(const MediaUnit& unit) override;
    void flush() override;
    void finish() override;

    bool failed() const override;
    qint64 bytesWritten() const override;
    int fileCount() const override;
    QString stateText() const override;

private:
    struct Target
    {
        int pid = 0;
        std::unique_ptr<OutputFile> file;
        bool reported = false;
    };

    void check(Target& target);

    ReportSink& m_reports;
    Target m_video;
    Target m_audio;
    StreamFormat::Kind m_audioKind = StreamFormat::Kind::MpegAudio;
    bool m_audioRecorded = false;
    bool m_audioInFrame = false;
    bool m_begun = false;
};
