#pragma once

#include "config/hostportsettings.h"
#include "config/streamkind.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// One way a stream reaches the viewer: a multicast group and port and, for source-specific
// multicast, the one sender whose datagrams are wanted.
struct StreamPath {
    QString source; // IP literal without brackets; empty for any-source
    QString group;  // IP literal without brackets, or a DNS name
    int port = -1;  // -1 when the text names none
};

inline bool operator==(const StreamPath &a, const StreamPath &b)
{
    return a.source == b.source && a.group == b.group && a.port == b.port;
}

// One stream endpoint, read once from the text a launch URL gives (readEndpoint) and passed as
// it is to everything that receives, watches, counts or explains it. A plain value; any thread.
struct Endpoint {
    EndpointKind kind = EndpointKind::Transport;
    QString protocol;        // the scheme as the URL names it: "fec", "rtp", "passthrough", "https", …
    QList<StreamPath> paths; // one or two, each with its own port; none for a unicast endpoint
    // Where the paths are joined (ORVEX_MULTICAST_INTERFACE when the endpoint was last announced);
    // empty: on the interface the system chooses.
    QStringList interfaces;
    double timeoutSeconds = 5.0;
    QString unicastUrl;      // a unicast endpoint's whole URL, as the media player plays it
};

// Whether two values name the same stream: kind, protocol, paths and URL agree (the timeout and
// the interfaces may differ).
bool isSameStream(const Endpoint &a, const Endpoint &b);

// The one reader of endpoint text: settings as the launch URL or the addHostPortSettings signal
// gives them, joined on interfaces. None, with the reason in why, when no pipeline or player could
// receive from it: the rules are those of isUsableEndpoint (config/streampaths.h).
std::optional<Endpoint> readEndpoint(const HostPortSettings &settings, const QStringList &interfaces,
                                     QString *why = nullptr);
// The same joined on the interfaces that ORVEX_MULTICAST_INTERFACE names now.
std::optional<Endpoint> readEndpoint(const HostPortSettings &settings, QString *why = nullptr);

// The record that stands for the endpoint in the signals (host text, port, timeout, protocol, URL).
HostPortSettings endpointSettings(const Endpoint &endpoint);

// The interfaces that ORVEX_MULTICAST_INTERFACE names: a comma-separated list, empty names left out.
QStringList multicastInterfaces();

// The endpoint as a person reads it: its address with the port, "239.1.1.1:5004",
// "[ff3e::1]:5004", "192.0.2.1@232.1.1.1:5004", "239.1.1.1:5004,239.2.2.2:5004"; a unicast
// endpoint's URL as displayUrl shows it, "https://cdn.example.org/…/live.m3u8".
QString endpointAddress(const Endpoint &endpoint);
// The same with the endpoint's protocol: "fec://239.1.1.1:5000", "https://cdn.example.org/live.m3u8".
QString endpointUrl(const Endpoint &endpoint);
// One path as a person reads it: "192.0.2.1@232.1.1.1:5004".
QString pathAddress(const StreamPath &path);

inline bool isUnicastEndpoint(const Endpoint &endpoint)
{
    return endpoint.kind == EndpointKind::Unicast;
}
