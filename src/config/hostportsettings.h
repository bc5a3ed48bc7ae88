#pragma once

#include <QList>
#include <QString>

// One stream endpoint as the launch URL names it.
struct HostPortSettings {
    QString host;                // multicast group address as the URL gives it
    int port = -1;               // -1 when the URL names none
    double timeoutSeconds = 5.0;
    QString protocol;            // "fec", "rtp", "passthrough" or, for a failoverUrl, any scheme
};

inline bool operator==(const HostPortSettings &a, const HostPortSettings &b)
{
    return a.host == b.host && a.port == b.port && a.timeoutSeconds == b.timeoutSeconds
           && a.protocol == b.protocol;
}

// Whether a pipeline can receive from the endpoint: it names a host, and every port it needs
// exists; a "fec" endpoint needs four, its port to port + 3.
inline bool isUsableEndpoint(const HostPortSettings &endpoint)
{
    constexpr int highestPort = 65535;
    const int portsNeeded = endpoint.protocol == QLatin1String("fec") ? 4 : 1;
    return !endpoint.host.isEmpty() && endpoint.port >= 1 && endpoint.port <= highestPort - (portsNeeded - 1);
}
