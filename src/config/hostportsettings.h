#pragma once

#include "config/streamkind.h"

#include <QList>
#include <QString>

// One stream endpoint as the launch URL names it.
struct HostPortSettings {
    QString host;                // multicast group address as the URL gives it; with a source or a
                                 // second path, the paths' text (streampaths.h)
    int port = -1;               // -1 when the URL names none
    double timeoutSeconds = 5.0;
    QString protocol;            // "fec", "rtp", "passthrough" or, for a failoverUrl, any scheme
    QString url{};               // a unicast endpoint's whole URL, path and query included, as the
                                 // window's media player plays it; empty for the other kinds
};

inline bool operator==(const HostPortSettings &a, const HostPortSettings &b)
{
    return a.host == b.host && a.port == b.port && a.timeoutSeconds == b.timeoutSeconds
           && a.protocol == b.protocol && a.url == b.url;
}

// The same stream: protocol, host, port and URL agree (the timeout may differ).
inline bool isSameStream(const HostPortSettings &a, const HostPortSettings &b)
{
    return a.protocol == b.protocol && a.host == b.host && a.port == b.port && a.url == b.url;
}

// A unicast endpoint (an HLS playlist, say) plays in the window's media player, not in a pipeline.
inline bool isUnicastEndpoint(const HostPortSettings &endpoint)
{
    return isUnicastScheme(endpoint.protocol);
}
