#pragma once

#include "basTevoxD2s.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <memory>

class QProcess;
class clsZedParameterBag;

// Turns a recording into (S)VCD material with two outside programs, one after the other: the
// demultiplexer PVAStrumento, driven by a job file, and then DVD2SVCD, started through our batch
// file, which the chain runs with /bin/sh. Both are polled once a second on the UI thread. One job
// runs at a time, to its end: the next job's demultiplexer would overwrite the video and audio
// files that DVD2SVCD is still encoding, so a start before the previous DVD2SVCD has ended is
// queued. Every ended demultiplexer leads to exactly one DVD2SVCD start, in order. Only what stops
// a job is reported: a target folder that cannot be written, Wine missing.
class EncoderChain : public QObject
{
    Q_OBJECT

public:
    explicit EncoderChain(QObject* parent = nullptr);
    // Ends a demultiplexer still running: nobody would hand its output over. DVD2SVCD encodes on
    // after the program has ended.
    ~EncoderChain() override;

    // The program's chain, created on first use as a child of the application object.
    static EncoderChain& instance();

    // Starts the demultiplexer on part partNumber of the recorded program-stream file and returns
    // with the wait timer running, or queues the start while another job runs. The settings
    // bag must outlive the chain; it is read when the chain actually starts.
    void StartEncoderChain(const QString& recordedFile, std::int16_t partNumber,
                           clsZedParameterBag& settings);

private:
    friend class TestEncoderChain;
    friend class TestCommandListener;

    // 0 before any start and when nothing was started; -1 once the wait has ended.
    qint64 demuxerProcessId() const { return m_demuxerProcessId; }
    // The last wait timer's id, kept after it stops; 0 until one has been started.
    int waitTimerId() const { return m_waitTimerId; }
    bool isWaiting() const { return m_waitTimer.isActive(); }
    // DVD2SVCD (the batch file) of the last job still runs.
    bool isEncoding() const { return m_encodeWait.isActive(); }
    qsizetype queuedChains() const { return m_queue.size(); }

    struct QueuedChain
    {
        QString recordedFile;
        std::int16_t partNumber;
        clsZedParameterBag* settings;
    };

    // Names the target folder in a message when it cannot be written into.
    bool targetFolderWritable() const;
    // Writes the job file and starts the demultiplexer on it; the id of the new process, or 0
    // when nothing was started. recordedFile becomes the part file handed over.
    qint64 StartDemuxer(const QString& demuxerExe, QString& recordedFile, const QString& partText);
    bool IsProcessRunning(qint64 processId) const;
    void StartWaitTimer(std::uint32_t intervalMs);
    void StopWaitTimer();
    void EncoderWaitTick();
    // Runs our batch file with the shell, detached, and waits for its end.
    void runBatchFile(const QString& file);
    void encodeWaitTick();
    void handOver();
    void endDemuxer();
    void startQueued();

    QTimer m_waitTimer;
    QTimer m_encodeWait;
    qint64 m_encoderProcessId = 0;
    QProcess* m_demuxer = nullptr;
    QList<QueuedChain> m_queue;

    basTevoxD2s::D2SPaths m_paths;
    basTevoxD2s::EncodeTargets m_targets;
    QString m_DVD2SVCDExe;
    QString m_D2SFolder; // ends in a separator
    qint64 m_demuxerProcessId = 0;
    int m_waitTimerId = 0;
};

namespace basTevoxD2s {

// The listener's entry: the program's chain on the recording's program-stream file
// (FileSystemInfo "1") and part number 1.
void StartEncoderChain(const QString& recordedFile, std::int16_t partNumber,
                       clsZedParameterBag& settings);

} // namespace basTevoxD2s
