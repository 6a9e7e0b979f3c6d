/*
 * Runs a program through QProcess and takes its figures from the kernel. start() sets the CPU
 * baseline, repeated sample() calls read /proc while the process lives, and stop() or
 * waitForExit() ends the run through collect(). Until then cpu(), output() and errors() hold
 * nothing of that run.
 */
#include "ChildProcess.h"

#include <QFile>

#include <sys/resource.h>

namespace {

double seconds(const timeval& time)
{
    return double(time.tv_sec) + double(time.tv_usec) / 1e6;
}

// CPU time of all children waited for so far; runs are one after another, so the difference
// around one run is that run's.
ChildProcess::CpuTimes childrenCpuTimes()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return {seconds(usage.ru_utime), seconds(usage.ru_stime)};
}

// A line "VmRSS:  5120 kB" gives 5120: what follows the field is trimmed and cut at the first
// space. A missing field gives 0.
qint64 statusKb(const QByteArray& status, const QByteArray& field)
{
    const qsizetype at = status.indexOf(field);
    if (at < 0)
        return 0;
    const qsizetype end = status.indexOf('\n', at);
    return status.mid(at + field.size(), end - at - field.size())
        .trimmed()
        .split(' ')
        .value(0)
        .toLongLong();
}

} // namespace

ChildProcess::ChildProcess(const QString& program, const QStringList& arguments,
                           const QString& workingDirectory)
{
    m_process.setProgram(program);
    m_process.setArguments(arguments);
    m_process.setWorkingDirectory(workingDirectory);
}

bool ChildProcess::start()
{
    m_cpuAtStart = childrenCpuTimes();
    m_clock.start();
    m_process.start();
    return m_process.waitForStarted(10000);
}

void ChildProcess::sample()
{
    QFile status(QStringLiteral("/proc/%1/status").arg(m_process.processId()));
    if (!status.open(QIODevice::ReadOnly))
        return;
    const QByteArray text = status.readAll();
    const qint64 resident = statusKb(text, "VmRSS:");
    // A process that has ended but is not yet reaped has no VmRSS line; that 0 must not become a
    // sample.
    if (resident > 0)
        m_samples.append(Sample{m_clock.elapsed(), resident});
    // The kernel keeps this high-water mark itself, so peaks between two samples count too.
    m_peakKb = std::max(m_peakKb, statusKb(text, "VmHWM:"));
}

bool ChildProcess::stop(int timeoutMs)
{
    m_process.terminate();
    return waitForExit(timeoutMs);
}

bool ChildProcess::waitForExit(int timeoutMs)
{
    if (!m_process.waitForFinished(timeoutMs))
        return false;
    collect();
    return true;
}

void ChildProcess::collect()
{
    // The kernel adds a child's time only once it has been waited for, so this must follow
    // waitForFinished().
    const CpuTimes now = childrenCpuTimes();
    m_cpu = {now.user - m_cpuAtStart.user, now.system - m_cpuAtStart.system};
    m_output = QString::fromUtf8(m_process.readAllStandardOutput());
    m_errors = QString::fromUtf8(m_process.readAllStandardError());
}
