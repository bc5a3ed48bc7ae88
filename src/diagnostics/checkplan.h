#pragma once

#include "config/endpoint.h"
#include "config/launchurl.h"
#include "config/streampaths.h"

#include <QList>
#include <QString>
#include <QUrl>

// What the readiness check listens to: one path of a multicast endpoint on one interface.
struct CheckTarget {
    StreamPath path;
    int pathNumber = 1;        // 1-based, of pathCount
    int pathCount = 1;
    QString interfaceName;     // as multicastIface names it; empty for the system's choice
    // The ports from the path's on that the stream uses (its kind's portsPerPath): one, or a fec
    // stream's four (video with its FEC packets, its control packets, audio, its control packets).
    int portCount = 1;
    // Whether a port (an offset below portCount) carries a session's control packets (RTCP).
    bool isControlPort(int offset) const { return portCount > 1 && offset % 2 == 1; }
};

// One endpoint of the launch URL, at its 1-based position: a multicast endpoint's targets (every
// path on every interface named), or a unicast endpoint, whose playlist is fetched.
struct CheckEndpoint {
    Endpoint endpoint;
    int position = 0;
    QList<CheckTarget> targets;
    bool isUnicast() const { return isUnicastEndpoint(endpoint); }
};

struct CheckPlan {
    bool wellFormed = false;
    QString why;               // when it is not: what is wrong with the URL
    QList<CheckEndpoint> endpoints;
};

// Reads the launch URL as playback reads it (readLaunchUrl) and lists what to check, in the
// order of the endpoints: the stream endpoints, a unicast globalUrl (the window's media player's)
// first. The URL is not well formed when it has no query, names no endpoint, or names one that
// cannot be read or received from. Switches go to onSwitch as in playback. GUI thread.
CheckPlan planCheck(const QUrl &url, const LaunchSwitch &onSwitch);
