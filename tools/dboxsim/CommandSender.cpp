/*
 * Sends a command over TCP with blocking calls and returns the text of the first step that fails.
 */
#include "CommandSender.h"

#include <QTcpSocket>

namespace {
constexpr int TimeoutMs = 5000;
}

QString sendCommand(const QHostAddress& from, const QString& toHost, quint16 toPort,
                    const QByteArray& command)
{
    QTcpSocket socket;
    // Port 0 leaves the source port to the system.
    if (!socket.bind(from, 0))
        return QStringLiteral("cannot use %1: %2").arg(from.toString(), socket.errorString());
    socket.connectToHost(toHost, toPort);
    if (!socket.waitForConnected(TimeoutMs))
        return socket.errorString();
    socket.write(command);
    // write() only queues the bytes; the event loop is blocked here and cannot send them.
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(TimeoutMs))
            return socket.errorString();
    }
    socket.disconnectFromHost();
    return {};
}
