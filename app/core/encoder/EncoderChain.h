#pragma once

#include "basTevoxD2s.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <memory>

class QProcess;
class ShellOpener;
class clsZedParameterBag;

// Turns a recording into (S)VCD material with two outside programs, one after the other: the
// demultiplexer PVAStrumento, driven by a job file, and then DVD2SVCD, started through a batch
// file opened with the shell. The demultiplexer is polled once a second on the UI thread; DVD2SVCD
// runs on its own. One chain runs at a time: a start during a running wait is queued, so every
// ended demultiplexer leads to exactly one DVD2SVCD start, in order. Only what stops a chain is
// reported: a target folder that cannot be written, Wine missing.
class EncoderChain : public QObject
{
    Q_OBJECT

public:
    explicit EncoderChain(std::unique_ptr<ShellOpener> shellOpener, QObject* parent = nullptr);
    // Ends a demultiplexer still running: nobody would hand its output over.
    ~EncoderChain() override;

    // The program's chain, created on first use as a child of the application object.
    static EncoderChain& instance();

    // Starts the demultiplexer on part partNumber of the recorded program-stream file and returns
    // with the wait timer running, or queues the start while another chain waits. The settings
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
    void OpenWithShell(const QString& file);
    void handOver();
    void endDemuxer();

    std::unique_ptr<ShellOpener> m_shellOpener;
    QTimer m_waitTimer;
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
