#pragma once

#include <QHostAddress>
#include <QRandomGenerator>
#include <QString>

// A random address in 127.0.0.0/8 for a server of its own: the receiver's ports are fixed, so
// simulators side by side (parallel test runs) each need an address, and nothing else listens
// where a client expects a refusal.
inline QString freshLoopbackAddress()
{
    return QHostAddress((127U << 24) | QRandomGenerator::global()->bounded(1U, 0xFFFFFFU))
        .toString();
}
