#pragma once

#include "platform/networkstate.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The plain-text report that a viewer without a picture hands to its IT desk: what it plays,
// each endpoint's state and cause, the interfaces with their addresses and groups, the multicast
// routes and the last statistics. It holds nothing secret: no environment, no cookies, no page
// contents, and of a unicast endpoint's URL only what displayUrl shows (logging/displayurl.h).
struct NetworkSnapshot {
    struct Interface {
        QString name;
        QString flags;  // "up running multicast", …
        QStringList addresses;
        QStringList groups; // multicast memberships
    };
    QList<Interface> interfaces;
    bool membershipsKnown = false;
    QList<Platform::RouteEntry> multicastRoutes; // those that carry 224.0.0.0/4 or ff00::/8
};

// Whether the route carries IPv4 (224.0.0.0/4) or IPv6 (ff00::/8) multicast: it covers the whole
// range, as a default route does, or lies inside it.
bool carriesMulticast(const Platform::RouteEntry &route);

// The interfaces, memberships and multicast routes of this machine now. Any thread.
NetworkSnapshot takeNetworkSnapshot();

struct ReportEndpoint {
    QString url; // as endpointUrl writes it: a unicast URL in the form displayUrl shows
    QString state;
    QString cause; // why it was last silent; empty when none is known
};

struct ReportInput {
    QDateTime time;
    QString version;
    QString playing; // "multicast stream …", "unicast stream …", or "nothing"
    QString status;  // the status line, empty when none shows
    QList<ReportEndpoint> endpoints;
    QString statistics; // the last statistics line, empty when none
    NetworkSnapshot network;
};

QString diagnosticReport(const ReportInput &input);

