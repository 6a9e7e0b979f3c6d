#pragma once

#include "ReceiverWebExport.h"

#include <QString>

// Tells whether the receiver answers at all: a TCP connect to its HTTP port.
class RECEIVERWEB_EXPORT HostProbe
{
public:
    static constexpr const char* ClassId = "A123D11D-6EBA-41AC-9188-B1927EA41F36";
    static constexpr const char* InterfaceId = "BB4602E3-9251-4891-BB09-DE067746AC14";

    static constexpr int DefaultPort = 80;
    static constexpr int ConnectTimeoutMs = 1000;

    // The one instance of the process, created on first use.
    static HostProbe& instance();

    // True when a TCP connection to `address` ("host", "host:port", "[v6]" or "[v6]:port"; port 80
    // when none is given) opens within ConnectTimeoutMs. An address that cannot be read (an empty
    // host, a port that is no number from 1 to 65535) reaches nothing: false.
    bool IsReachable(const QString& address);

    HostProbe(const HostProbe&) = delete;
    HostProbe& operator=(const HostProbe&) = delete;

private:
    HostProbe() = default;
};
