#pragma once

#include "TevoxEngine/RecordingResult.h"
#include "app/core/status/StatusDisplay.h"

#include <QObject>
#include <QProcess>
#include <QQueue>

// The command the user runs after each recording ("Nach der Aufnahme ausführen"). The template
// is split into arguments by the shell's quoting rules first, then the placeholders are replaced
// inside each argument, so no title can add an argument or run anything; no shell is started.
// Commands run one at a time in the order the recordings ended; the output goes to the
// recording's log, a failure to the messages box and a notification.
class AfterRecordingCommand : public QObject
{
    Q_OBJECT

public:
    // A command's output beyond this is not kept in the log.
    static constexpr qint64 MaxOutputBytes = 1024 * 1024;

    explicit AfterRecordingCommand(StatusDisplay& display, QObject* parent = nullptr);
    ~AfterRecordingCommand() override;

    // The program and its arguments for `recording`; empty when the template holds no program.
    // %f first file, %F all files (one argument each when it stands alone), %b path without part
    // number and extension, %t title, %c channel, %s start time, %d duration in seconds, %e the
    // faults, %% a percent sign.
    static QStringList arguments(const QString& commandTemplate, const RecordingResult& recording);

    // Runs the command for `recording` once those before it are done.
    void enqueue(const QString& commandTemplate, const RecordingResult& recording);
    bool idle() const { return !m_process && m_queue.isEmpty(); }

signals:
    // One command is through, whichever way it ended.
    void commandDone();

private:
    struct Job
    {
        QStringList arguments;
        QString log;
    };

    void startNext();
    void finish(const QString& failure);
    void keepOutput();
    void appendToLog(const QString& text) const;

    StatusDisplay& m_display;
    QQueue<Job> m_queue;
    QProcess* m_process = nullptr;
    Job m_running;
    QByteArray m_output;
};
