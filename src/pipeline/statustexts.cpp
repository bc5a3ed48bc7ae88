#include "pipeline/statustexts.h"

#include "config/streampaths.h"

QString connectingText(const HostPortSettings &endpoint)
{
    return QStringLiteral("Connecting to ") + endpointAddress(endpoint) + QChar(0x2026);
}

QString noStreamText()
{
    return QStringLiteral("This link names no stream");
}

QString failedText(const HostPortSettings &failed, const QString &reason)
{
    if (!reason.isEmpty())
        return QStringLiteral("Cannot receive %1: %2").arg(endpointAddress(failed), reason);
    return QStringLiteral("No signal from ") + endpointAddress(failed);
}

QString retryingText(const HostPortSettings &failed, const QString &reason, const HostPortSettings &next, int position,
                     int count)
{
    if (!reason.isEmpty())
        return failedText(failed, reason);
    if (count < 2)
        return failedText(failed, reason) + QStringLiteral(" \u2014 retrying");
    return failedText(failed, reason)
           + QStringLiteral(" \u2014 trying %1 (%2 of %3)").arg(endpointAddress(next)).arg(position).arg(count);
}
