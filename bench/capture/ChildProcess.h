#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QProcess>
#include <QString>

// A program run under measurement: CPU time, resident memory over time and its peak.
class ChildProcess
{
public:
    struct CpuTimes
    {
        double user = 0;
        double system = 0;
    };
    struct Sample
    {
        qint64 atMs = 0;
        qint64 residentKb = 0;
    };

    ChildProcess(const QString& program, const QStringList& arguments,
                 const QString& workingDirectory);

    bool start();
    // Reads the resident set now; call it often while the program runs.
    void sample();
    // Asks the program to end (SIGTERM) and waits for it.
    bool stop(int timeoutMs);
    bool waitForExit(int timeoutMs);

    bool running() const { return m_process.state() != QProcess::NotRunning; }
    qint64 elapsedMs() const { return m_clock.elapsed(); }
    // Of the last run, once it has ended: in the program itself and in the system for it.
    CpuTimes cpu() const { return m_cpu; }
    qint64 peakKb() const { return m_peakKb; }
    const QList<Sample>& samples() const { return m_samples; }
    QString output() const { return m_output; }
    QString errors() const { return m_errors; }

private:
    void collect();

    QProcess m_process;
    QElapsedTimer m_clock;
    CpuTimes m_cpuAtStart;
    CpuTimes m_cpu;
    qint64 m_peakKb = 0;
    QList<Sample> m_samples;
    QString m_output;
    QString m_errors;
};
