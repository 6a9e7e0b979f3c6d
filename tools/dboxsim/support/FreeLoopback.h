#pragma once

#include <QHostAddress>
#include <QList>
#include <QRandomGenerator>
#include <QString>
#include <QTcpServer>

// A loopback address of the test's own, picked at run time among 127.0.0.0/8, on which nothing
// listens on `ports` yet. The receiver's ports are fixed, so test processes running side by side
// (two test runs, another program) each need an address, and nothing else listens where a client
// expects a refusal.
inline QString freeLoopbackAddress(const QList<quint16>& ports = {})
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const quint32 host = QRandomGenerator::global()->bounded(1u, 1u << 24);
        if ((host & 0xFF) == 0 || (host & 0xFF) == 0xFF)
            continue;
        const QHostAddress address((127u << 24) | host);
        bool free = true;
        for (quint16 port : ports) {
            QTcpServer probe;
            free = free && probe.listen(address, port);
        }
        if (free)
            return address.toString();
    }
    return {};
}
