#pragma once

#include "config/endpoint.h"

// Endpoint values for tests, read from their settings as the launch URL gives them (joined on the
// system's choice of interface); the empty value for settings that name no usable endpoint.
inline Endpoint endpointFrom(const HostPortSettings &settings)
{
    const std::optional<Endpoint> endpoint = readEndpoint(settings, QStringList());
    return endpoint ? *endpoint : Endpoint();
}

inline QList<Endpoint> endpointsFrom(const QList<HostPortSettings> &settings)
{
    QList<Endpoint> endpoints;
    for (const HostPortSettings &one : settings)
        endpoints << endpointFrom(one);
    return endpoints;
}

inline QList<HostPortSettings> settingsOf(const QList<Endpoint> &endpoints)
{
    QList<HostPortSettings> settings;
    for (const Endpoint &endpoint : endpoints)
        settings << endpointSettings(endpoint);
    return settings;
}

// A one-path endpoint built as it is, unchecked, for the tests of what a helper makes of it.
inline Endpoint onePathEndpoint(const QString &protocol, const QString &group, int port)
{
    Endpoint endpoint;
    endpoint.kind = protocol == QLatin1String("fec") ? EndpointKind::Fec : EndpointKind::Transport;
    endpoint.protocol = protocol;
    endpoint.paths = {StreamPath{QString(), group, port}};
    return endpoint;
}
