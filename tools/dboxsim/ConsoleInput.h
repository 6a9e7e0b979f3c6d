#pragma once

#include <QByteArray>
#include <QObject>
#include <QSocketNotifier>

// Reads commands from stdin, one per line, without blocking the event loop. At the end of input
// the simulator simply goes on serving.
class ConsoleInput : public QObject
{
    Q_OBJECT

public:
    ConsoleInput();

signals:
    void lineRead(const QString& line);

private:
    void readAvailable();

    QSocketNotifier m_notifier;
    QByteArray m_pending;
};
