#pragma once

#include <QByteArray>
#include <QString>
#include <QTcpSocket>

// Everything a receiver's server sends for one GET of `target`, until it closes: header and body
// byte for byte.
inline QByteArray rawGet(const QString& address, quint16 port, const QByteArray& target)
{
    QTcpSocket socket;
    socket.connectToHost(address, port);
    if (!socket.waitForConnected(5000))
        return "(no connection: " + socket.errorString().toUtf8() + ")";
    socket.write("GET " + target + " HTTP/1.1\r\nHost: " + address.toLatin1() + "\r\n\r\n");
    QByteArray answer;
    while (socket.waitForReadyRead(5000))
        answer += socket.readAll();
    return answer + socket.readAll();
}
