#include "RunningProcess.h"

#include <QFile>

#include <cerrno>
#include <csignal>

namespace {

// A process that has ended but was not reaped yet: where no init reaps orphans (a container),
// a detached program stays a zombie.
bool isZombie(qint64 processId)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(processId));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    // "<pid> (<name>) <state> ...": the name may hold blanks and parentheses.
    const QByteArray line = stat.read(4096);
    const qsizetype nameEnd = line.lastIndexOf(')');
    return nameEnd >= 0 && line.mid(nameEnd + 2, 1) == "Z";
}

} // namespace

bool isProcessRunning(qint64 processId)
{
    if (processId <= 0)
        return false;
    // Signal 0 only asks whether the process exists; one of another user still runs.
    const bool exists = ::kill(pid_t(processId), 0) == 0 || errno == EPERM;
    return exists && !isZombie(processId);
}
