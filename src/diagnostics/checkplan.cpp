/*
 * Turns a launch URL into the list of things to listen to. Each stream endpoint is spread into one
 * target per path and interface, while a unicast endpoint keeps an empty target list. An early
 * return leaves wellFormed false with the reason in why, so callers must look at wellFormed before
 * using the endpoints.
 */
#include "diagnostics/checkplan.h"

#include "config/streamkind.h"
#include "pipeline/network/multicastsocket.h"

namespace {
bool isEndpointKey(const QString &key)
{
    return key == QLatin1String("globalUrl") || key == QLatin1String("failoverUrl");
}

// A globalUrl that is no stream goes to the window's media player; a web address of it is
// checked like a unicast failoverUrl.
bool isPlayerSource(const QString &value)
{
    return !isMulticastScheme(QUrl(value).scheme());
}
} // namespace

CheckPlan planCheck(const QUrl &url, const LaunchSwitch &onSwitch)
{
    CheckPlan plan;
    if (!url.isValid()) {
        plan.why = QStringLiteral("the launch URL cannot be read: %1").arg(url.errorString());
        return plan;
    }
    const LaunchUrl launch = readLaunchUrl(url, {}, 5.0, onSwitch);
    if (!launch.hasQuery) {
        plan.why = QStringLiteral("the launch URL has no query");
        return plan;
    }
    int named = 0;
    int playerSources = 0;
    for (const auto &item : launch.items) {
        if (!isEndpointKey(item.first))
            continue;
        ++named;
        if (item.first == QLatin1String("globalUrl") && isPlayerSource(item.second))
            ++playerSources;
    }
    QList<Endpoint> endpoints;
    if (launch.nativePlayerSource) {
        const QUrl source(*launch.nativePlayerSource);
        // readEndpoint needs a port for a unicast endpoint, so a URL that writes none gets its
        // scheme's default.
        const std::optional<Endpoint> player =
            isUnicastScheme(source.scheme())
                ? readEndpoint(HostPortSettings{source.host(), source.port(defaultPortOf(source.scheme())),
                                                launch.timeoutSeconds, source.scheme(), *launch.nativePlayerSource})
                : std::nullopt;
        if (player)
            endpoints.append(*player);
        else
            --playerSources; // another kind of source, which the check cannot fetch: left out
    }
    endpoints.append(launch.streams.entries());
    // Compares what was read with what the URL named. With two keys, a namedCount of 1 and one
    // player source, 1 + 1 < 2 is false and the plan goes on; had that source been taken off
    // above, 1 + 0 < 2 refuses the whole URL.
    if (named == 0 || launch.namedCount + playerSources < named || endpoints.isEmpty()) {
        plan.why = named == 0 ? QStringLiteral("the launch URL names no endpoint")
                              : QStringLiteral("the launch URL names an endpoint that cannot be received from");
        return plan;
    }

    QStringList interfaces = launch.multicastInterface
                                 ? launch.multicastInterface->split(QLatin1Char(','), Qt::SkipEmptyParts)
                                 : multicastInterfaces();
    // One empty name stands for the system's choice. Without it the loop below would add no
    // target, and an endpoint without targets can never be ready.
    if (interfaces.isEmpty())
        interfaces.append(QString());
    for (const Endpoint &endpoint : endpoints) {
        CheckEndpoint entry{endpoint, plan.endpoints.size() + 1, {}};
        if (!entry.isUnicast()) {
            const QList<StreamPath> &paths = endpoint.paths;
            // Paths vary slowest: two paths on eth0 and eth1 give path 1 on eth0, path 1 on eth1,
            // then path 2 on each.
            for (int i = 0; i < paths.size(); ++i) {
                for (const QString &name : interfaces)
                    entry.targets.append(CheckTarget{paths.at(i), i + 1, int(paths.size()), name,
                                                     streamKind(endpoint.kind).portsPerPath});
            }
        }
        plan.endpoints.append(entry);
    }
    plan.wellFormed = true;
    return plan;
}
