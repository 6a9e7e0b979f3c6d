#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QString>

// Sends one command as the receiver does: connects from the receiver's own address (the
// recording server checks who sends), writes the whole text in one write, closes, reads nothing.
// Returns an empty text on success, else what went wrong.
QString sendCommand(const QHostAddress& from, const QString& toHost, quint16 toPort,
                    const QByteArray& command);
