#pragma once

#include "TevoxEngine10Export.h"

#include "Programme.h"
#include "RecordingFiles.h"
#include "RecordingResult.h"

#include "components/HarvexEngine/HarvexCapture.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// One running capture with its programme, files, log text and, once stopped, its result. The
// capture's reports go on to `reports` (the engine, which shows them); the capture's figures stay
// here. The engine runs one at a time; a scheduler may own several.
class TEVOXENGINE10_EXPORT Recording : public IHarvexProcessCallback
{
public:
    enum class Format
    {
        ElementaryStreams = 0,
        ProgramStream = 1,
        TransportStream = 2,
        Matroska = 3,
    };

    Recording(Programme programme, RecordingFiles files, QDateTime start,
              IHarvexProcessCallback& reports);
    // Released without stop, the capture still finishes its files.
    ~Recording() override;
    Recording(const Recording&) = delete;
    Recording& operator=(const Recording&) = delete;

    // Starts the capture from the receiver at `address`; throws the capture's ComError.
    void start(const QString& address, Format format, std::int16_t splitSize);
    // Stops the capture: its last reports, its figures last, have arrived when this returns.
    void stop();

    const Programme& programme() const { return m_programme; }
    const RecordingFiles& files() const { return m_files; }
    QDateTime startTime() const { return m_start; }
    // Where the EPG text and the log were written, when a taken name moved them.
    void setEpgFile(const QString& path) { m_files.epg = path; }
    void setLogFile(const QString& path) { m_files.log = path; }

    void appendLog(const QString& line) { m_logText += line; }
    const QString& logText() const { return m_logText; }
    // The stream files on disk so far: program stream parts in order, video then audio, then
    // transport stream parts (the format's own, or those of a programme it could not hold), then
    // Matroska parts.
    QStringList filesSoFar() const;
    // What is left once the capture has stopped at `end`.
    RecordingResult result(const QDateTime& end) const;

    // IHarvexProcessCallback
    void OnMessage(const QString& sMessage) override;
    void OnStateChange(const QString& sName, const QString& sState) override;
    void OnDataFlow(bool flowing) override;
    void OnFinished(const CaptureResult& result) override;

private:
    Programme m_programme;
    RecordingFiles m_files;
    QDateTime m_start;
    IHarvexProcessCallback& m_reports;
    HarvexCapture m_capture;
    std::unique_ptr<IHarvexProcess> m_process;
    QString m_logText;
    CaptureResult m_captured;
};
