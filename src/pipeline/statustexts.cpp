/*
 * Words the status line from endpoints and failure details; the text for a retry is the failure
 * text with what is tried next added to it.
 */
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

QString failedText(const HostPortSettings &failed, const QString &reason, const QString &cause)
{
    // A reason is shown only where no cause is given; a cause, or neither, leads to the "No signal
    // from" form.
    if (!reason.isEmpty() && cause.isEmpty())
        return QStringLiteral("Cannot receive %1: %2").arg(endpointAddress(failed), reason);
    const QString noSignal = QStringLiteral("No signal from ") + endpointAddress(failed);
    return cause.isEmpty() ? noSignal : noSignal + QStringLiteral(": ") + cause;
}

QString retryingText(const HostPortSettings &failed, const QString &reason, const QString &cause,
                     const HostPortSettings &next, int position, int count)
{
    const QString text = failedText(failed, reason, cause);
    // The same test as in failedText(): a text that ends in a reason stays as it is.
    if (!reason.isEmpty() && cause.isEmpty())
        return text;
    if (count < 2)
        return text + QStringLiteral(" \u2014 retrying");
    return text + QStringLiteral(" \u2014 trying %1 (%2 of %3)").arg(endpointAddress(next)).arg(position).arg(count);
}
