#pragma once

#include "CaptureOutput.h"
#include "OutputFile.h"
#include "ReportSink.h"

#include <memory>

// The video PID's pictures into the .m2v file and the audio PID's frames into the .m2a file, both
// from the recording's clean start on. A file that fails stops; the other goes on. A file that
// got no data is removed at the end.
class ElementaryStreamWriter : public CaptureOutput
{
public:
    // An empty path or a PID of 0 leaves that file out.
    ElementaryStreamWriter(int videoPid, const QString& videoPath, int audioPid,
                           const QString& audioPath, ReportSink& reports);

    void create() override;
    void begin(const QList<StreamFormat>& streams) override;
    void addStream(const StreamFormat& stream, std::int64_t lateTicks) override;
    void write(const MediaUnit& unit) override;
    void flush() override;
    void finish() override;
    void discard() override;

    bool failed() const override;
    qint64 bytesWritten() const override;
    QStringList files() const override;
    QString stateText() const override;

private:
    struct Target
    {
        int pid = 0;
        std::unique_ptr<OutputFile> file;
        bool reported = false;
        bool discarded = false;
    };

    void check(Target& target);

    ReportSink& m_reports;
    Target m_video;
    Target m_audio;
    bool m_audioRecorded = false;
    bool m_begun = false;
};
