/*
 * Turns numeric PIDs back into display text: audio PIDs 256 and 257 give "256 257", and an empty
 * list gives an empty string.
 */
#include "Programme.h"

#include <QStringList>

QString Programme::videoPidText() const
{
    return videoPid == 0 ? QStringLiteral("000") : QString::number(videoPid);
}

QString Programme::audioPidsText() const
{
    QStringList pids;
    for (int pid : audioPids)
        pids << QString::number(pid);
    return pids.join(u' ');
}
