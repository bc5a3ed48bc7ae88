#pragma once

#include "config/endpointlist.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

// What one launch URL says, read on top of the launch state that earlier launches left: the
// application object applies it (it keeps the state and emits the signals). GUI thread.
struct LaunchUrl {
    // Whether the URL has a query; without one it says nothing and nothing is applied.
    bool hasQuery = false;
    // Every item of the query in order, key and value fully decoded, for the property table.
    QList<QPair<QString, QString>> items;
    // The earlier endpoints with this launch's merged in, and the first endpoint this launch names
    // (none when it names no usable one).
    EndpointList streams;
    std::optional<Endpoint> firstNamed;
    // How many of the endpoints this launch names are usable (the list's cap aside).
    int namedCount = 0;
    // The timeout for endpoints named from now on (the last "timeout" item, 0 when it is no number).
    double timeoutSeconds = 0.0;
    // Set by the launch where it names them; the last item of a key wins.
    std::optional<QString> nativePlayerSource;
    std::optional<QString> trace;
    std::optional<QString> failureMessageUrl;
    std::optional<int> maximumFailureCount;
    // The jitter buffers' latency in milliseconds, fixed for the pipelines started from now on.
    std::optional<int> latencyMs;
    // Whether the next endpoint is joined in advance ("standby=on" or "off").
    std::optional<bool> standby;
    // The event's key service (keyUrl), whose query may hold a token: never logged as given.
    std::optional<QString> keyUrl;
    // The multicast interface name for ORVEX_MULTICAST_INTERFACE; empty to remove the variable.
    std::optional<QString> multicastInterface;
};

// A switch of the query ("perfLog", "appLog", "gstLog", "webinar_id", "journal") and its value, handed on as
// soon as it is read, so that a log it starts holds the messages of the items after it.
using LaunchSwitch = std::function<void(const QString &key, const QString &value)>;

// Reads url, a launch URL of which only the query counts, given the endpoints announced so far and
// the timeout that earlier launches set. Writes the messages of each item as it reads it and hands
// every switch to onSwitch in query order.
LaunchUrl readLaunchUrl(const QUrl &url, const QList<Endpoint> &streams, double timeoutSeconds,
                        const LaunchSwitch &onSwitch);

// The launch URL as the log names it: its items in order, each stream URL that is no multicast
// endpoint, and the key service's URL, in the form displayUrl shows (logging/displayurl.h); no
// user, password or fragment.
QString launchUrlForLog(const QUrl &url);

// The minutes of a time-shift store ("timeShiftMinutes", in the launch URL or the configuration
// file): a number from 0 (none kept) to 600, fractions allowed; none for anything else.
std::optional<double> readTimeShiftMinutes(const QString &value);
