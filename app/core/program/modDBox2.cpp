/*
 * Waits by polling the wall clock in whole seconds.
 */
#include "modDBox2.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QThread>

bool bWait(short interval, const QString& unit)
{
    if (unit != "s")
        return false;
    const qint64 start = QDateTime::currentSecsSinceEpoch();
    // Begun within second 10, a wait of 1 ends when the clock shows 12.
    while (QDateTime::currentSecsSinceEpoch() - start <= interval) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    return true;
}
