// The endpoint value: read once from its text, written back for the signals and for people.
#include "config/endpoint.h"

#include "config/streampaths.h"
#include "logging/displayurl.h"

#include <QUrl>

// Paths are compared in order, so the same two paths swapped make a different stream.
bool isSameStream(const Endpoint &a, const Endpoint &b)
{
    return a.kind == b.kind && a.protocol == b.protocol && a.paths == b.paths && a.unicastUrl == b.unicastUrl;
}

std::optional<Endpoint> readEndpoint(const HostPortSettings &settings, const QStringList &interfaces, QString *why)
{
    // Refusing first means the lines below only read text that has passed the check; why already
    // holds the reason.
    if (!isUsableEndpoint(settings, why))
        return std::nullopt;
    Endpoint endpoint;
    endpoint.protocol = settings.protocol;
    endpoint.timeoutSeconds = settings.timeoutSeconds;
    endpoint.interfaces = interfaces;
    // A unicast endpoint leaves paths empty and keeps its URL whole.
    if (isUnicastEndpoint(settings)) {
        endpoint.kind = EndpointKind::Unicast;
        endpoint.unicastUrl = settings.url;
        return endpoint;
    }
    endpoint.kind = endpointKindOf(settings.protocol);
    endpoint.paths = streamPaths(settings);
    return endpoint;
}

std::optional<Endpoint> readEndpoint(const HostPortSettings &settings, QString *why)
{
    // The variable is read on each call, so a change reaches only endpoints read afterwards.
    return readEndpoint(settings, multicastInterfaces(), why);
}

HostPortSettings endpointSettings(const Endpoint &endpoint)
{
    if (isUnicastEndpoint(endpoint)) {
        const QUrl url(endpoint.unicastUrl);
        // A URL without a port takes the default of its protocol.
        return HostPortSettings{url.host(), url.port(defaultPortOf(endpoint.protocol)), endpoint.timeoutSeconds, endpoint.protocol,
                                endpoint.unicastUrl};
    }
    // The record has a single port field, which the last path's port fills.
    const int port = endpoint.paths.isEmpty() ? -1 : endpoint.paths.last().port;
    return HostPortSettings{pathsHost(endpoint.paths), port, endpoint.timeoutSeconds, endpoint.protocol};
}

QStringList multicastInterfaces()
{
    // "eth0,,eth1" gives two names; an unset variable gives an empty list, which leaves the choice
    // to the system.
    return qEnvironmentVariable("ORVEX_MULTICAST_INTERFACE").split(QLatin1Char(','), Qt::SkipEmptyParts);
}

QString endpointAddress(const Endpoint &endpoint)
{
    if (isUnicastEndpoint(endpoint))
        return displayUrl(endpoint.unicastUrl);
    QStringList texts;
    for (const StreamPath &path : endpoint.paths)
        texts << pathAddress(path);
    return texts.join(QLatin1Char(','));
}

QString endpointUrl(const Endpoint &endpoint)
{
    // A unicast address already begins with its scheme, so only the others get one here.
    return isUnicastEndpoint(endpoint) ? endpointAddress(endpoint)
                                       : endpoint.protocol + QStringLiteral("://") + endpointAddress(endpoint);
}
