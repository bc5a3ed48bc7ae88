#include "pipeline/network/sourcetimeouts.h"

#include <QByteArray>
#include <QDebug>
#include <cstdlib>
#include <limits>

namespace {
constexpr quint64 nanosecondsPerSecond = 1000000000ULL;
constexpr qint64 nanosecondsPerMillisecond = 1000000;
constexpr qint64 longestRestartIntervalMs = 3600 * 1000;
const char *const defaultPassthroughTimeout = "5000000000";

bool isFec(const Endpoint &endpoint)
{
    return endpoint.kind == EndpointKind::Fec;
}
} // namespace

quint64 wholeSeconds(double timeoutSeconds)
{
    constexpr quint64 largest = std::numeric_limits<quint64>::max() / nanosecondsPerSecond;
    if (!(timeoutSeconds >= 0.0))
        return 0;
    return timeoutSeconds >= double(largest) ? largest : static_cast<quint64>(timeoutSeconds);
}

quint64 fecTimeoutNs(const Endpoint &endpoint)
{
    return wholeSeconds(endpoint.timeoutSeconds) * nanosecondsPerSecond;
}

qint64 passthroughTimeoutNs()
{
    if (!qEnvironmentVariableIsSet("ORVEX_PASSTHROUGH_TIMEOUT_MS"))
        return QByteArray(defaultPassthroughTimeout).toLongLong();
    return std::atoi(qgetenv("ORVEX_PASSTHROUGH_TIMEOUT_MS").constData()) * nanosecondsPerMillisecond;
}

QString passthroughTimeoutText()
{
    const QString timeout = QString::number(passthroughTimeoutNs());
    if (qEnvironmentVariableIsSet("ORVEX_PASSTHROUGH_TIMEOUT_MS"))
        qDebug() << "Using environment passthrough timeout (in nanoseconds): " << timeout;
    else
        qDebug() << "Using default passthrough timeout: " << timeout;
    return timeout;
}

qint64 sourceTimeoutMs(const Endpoint &endpoint)
{
    return isFec(endpoint)
               ? qint64(qMin<quint64>(wholeSeconds(endpoint.timeoutSeconds), longestRestartIntervalMs / 1000)) * 1000
               : passthroughTimeoutNs() / nanosecondsPerMillisecond;
}

qint64 restartIntervalMs(const Endpoint &endpoint)
{
    return qBound(shortestRestartIntervalMs, sourceTimeoutMs(endpoint), longestRestartIntervalMs);
}
