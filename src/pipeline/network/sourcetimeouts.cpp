/*
 * Works out how long an endpoint's source waits for a packet and how soon a failing endpoint may
 * start again. Endpoints that carry their own timeout go through wholeSeconds, the others through
 * the environment variable or its default, and sourceTimeoutMs picks between the two by kind.
 * Nothing is stored: the environment is read anew on each call.
 */
#include "pipeline/network/sourcetimeouts.h"

#include <QByteArray>
#include <QDebug>
#include <cstdlib>
#include <limits>
#include <optional>

namespace {
constexpr quint64 nanosecondsPerSecond = 1000000000ULL;
constexpr qint64 nanosecondsPerMillisecond = 1000000;
constexpr qint64 longestRestartIntervalMs = 3600 * 1000;
const char *const defaultPassthroughTimeout = "5000000000";
} // namespace

quint64 wholeSeconds(double timeoutSeconds)
{
    // 18446744073 s: times 10^9 this still fits in 64 bits, one second more would not.
    constexpr quint64 largest = std::numeric_limits<quint64>::max() / nanosecondsPerSecond;
    // Negated so that NaN, for which the comparison is false, also ends here and does not reach
    // the cast.
    if (!(timeoutSeconds >= 0.0))
        return 0;
    return timeoutSeconds >= double(largest) ? largest : static_cast<quint64>(timeoutSeconds);
}

quint64 fecTimeoutNs(const Endpoint &endpoint)
{
    return wholeSeconds(endpoint.timeoutSeconds) * nanosecondsPerSecond;
}

namespace {
// ORVEX_PASSTHROUGH_TIMEOUT_MS in milliseconds, read as atoi reads it (leading digits, an optional
// sign); none when it is not set, names no number or a negative one.
std::optional<qint64> environmentPassthroughTimeoutMs()
{
    if (!qEnvironmentVariableIsSet("ORVEX_PASSTHROUGH_TIMEOUT_MS"))
        return std::nullopt;
    const QByteArray text = qgetenv("ORVEX_PASSTHROUGH_TIMEOUT_MS").trimmed();
    const int digitsFrom = text.startsWith('+') || text.startsWith('-') ? 1 : 0;
    // atoi gives 0 for text without digits, which would pass for a real 0: "ms" stops here, "12ms"
    // goes on as 12.
    if (text.size() <= digitsFrom || text.at(digitsFrom) < '0' || text.at(digitsFrom) > '9')
        return std::nullopt;
    const int milliseconds = std::atoi(text.constData());
    if (milliseconds < 0)
        return std::nullopt;
    return milliseconds;
}
} // namespace

qint64 passthroughTimeoutNs()
{
    if (const std::optional<qint64> milliseconds = environmentPassthroughTimeoutMs())
        return *milliseconds * nanosecondsPerMillisecond;
    return QByteArray(defaultPassthroughTimeout).toLongLong();
}

QString passthroughTimeoutText()
{
    const QString timeout = QString::number(passthroughTimeoutNs());
    if (environmentPassthroughTimeoutMs()) {
        qDebug() << "Using environment passthrough timeout (in nanoseconds): " << timeout;
        return timeout;
    }
    if (qEnvironmentVariableIsSet("ORVEX_PASSTHROUGH_TIMEOUT_MS"))
        qWarning() << "ORVEX_PASSTHROUGH_TIMEOUT_MS is no number of milliseconds:"
                   << qEnvironmentVariable("ORVEX_PASSTHROUGH_TIMEOUT_MS") << "- the default applies";
    qDebug() << "Using default passthrough timeout: " << timeout;
    return timeout;
}

qint64 sourceTimeoutMs(const Endpoint &endpoint)
{
    // Capped while still unsigned: 2.9 s gives 2000 ms, a huge setting 3600000 ms.
    return streamKind(endpoint.kind).timeout == SourceTimeout::EndpointSeconds
               ? qint64(qMin<quint64>(wholeSeconds(endpoint.timeoutSeconds), longestRestartIntervalMs / 1000)) * 1000
               : passthroughTimeoutNs() / nanosecondsPerMillisecond;
}

qint64 restartIntervalMs(const Endpoint &endpoint)
{
    // A timeout of 0 becomes 1000 ms, so an endpoint that fails at once does not restart in a
    // tight loop.
    return qBound(shortestRestartIntervalMs, sourceTimeoutMs(endpoint), longestRestartIntervalMs);
}
