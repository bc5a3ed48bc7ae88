#pragma once

#include <QList>
#include <QString>

// One stream endpoint as the launch URL names it.
struct HostPortSettings {
    QString host;                // multicast group address as the URL gives it; with a source or a
                                 // second path, the paths' text (streampaths.h)
    int port = -1;               // -1 when the URL names none
    double timeoutSeconds = 5.0;
    QString protocol;            // "fec", "rtp", "passthrough" or, for a failoverUrl, any scheme
};

inline bool operator==(const HostPortSettings &a, const HostPortSettings &b)
{
    return a.host == b.host && a.port == b.port && a.timeoutSeconds == b.timeoutSeconds
           && a.protocol == b.protocol;
}

// Whether a pipeline can receive from the endpoint. Each of its paths (streampaths.h) names a host
// that is an IPv4 or IPv6 literal or a DNS name (nothing that could end a value in a pipeline
// description), every port it needs exists (a "fec" endpoint needs four, its port to port + 3), and
// a source, where one is named, is a sender's IP address of the multicast group's family; two
// paths differ. why, when given, receives the reason an endpoint is not usable.
bool isUsableEndpoint(const HostPortSettings &endpoint, QString *why = nullptr);

// The same stream: protocol, host and port agree (the timeout may differ).
inline bool isSameStream(const HostPortSettings &a, const HostPortSettings &b)
{
    return a.protocol == b.protocol && a.host == b.host && a.port == b.port;
}
