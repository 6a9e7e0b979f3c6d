#pragma once

#include "HarvexEngineExport.h"

#include "HarvexCapture.h"

#include <QByteArray>
#include <QList>
#include <QString>

// What one capture asks the receiver for, checked.
struct HARVEXENGINE_EXPORT CaptureRequest
{
    // The receiver's TS stream server.
    static constexpr quint16 StreamPort = 31339;

    QString host;
    int videoPid = 0; // 0: no video
    QList<int> audioPids;
    HarvexCapture::Timing timing;

    // Throws ComError 5 (invalid argument).
    static CaptureRequest make(const QString& address, int videoPid, const QList<int>& audioPids,
                               const HarvexCapture::Timing& timing);
    // The audio PIDs as decimal text, several separated by blanks. Throws ComError 5 (invalid
    // argument) or 13 (audio PIDs not text).
    static CaptureRequest parse(const QString& address, std::int32_t videoPid,
                                const Variant& audioPids, const HarvexCapture::Timing& timing);

    QList<int> pids() const;
    // The stream server's request: 4-digit hexadecimal PIDs, as every firmware understands them.
    QByteArray httpRequest() const;
    QString endpoint() const;
};

// "0x0065", as PIDs are shown in messages.
QString pidText(int pid);
