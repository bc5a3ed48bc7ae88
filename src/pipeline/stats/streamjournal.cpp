/*
 * Turns samples, failovers and endpoint switches into journal entries, each a message with a
 * JournalFigures for its fields. A statistics entry copies the measured figures of its sample;
 * failover and switch entries share endpointJournalFigures, which fills in the endpoint, its kind
 * and its position. The three hand their entry to the one JournalWriter at info, warning and
 * notice priority.
 */
#include "pipeline/stats/streamjournal.h"

#include "config/streampaths.h"

namespace {
JournalFigures endpointJournalFigures(const Endpoint &endpoint, int position)
{
    JournalFigures figures;
    figures.endpoint = endpointUrl(endpoint);
    figures.kind = isUnicastEndpoint(endpoint) ? QStringLiteral("unicast") : QStringLiteral("multicast");
    figures.position = position;
    return figures;
}
} // namespace

void journalStatistics(JournalRecord record, const StreamStatistics &figures, const QString &message)
{
    JournalFigures entry;
    entry.endpoint = figures.endpoint;
    entry.kind = figures.kind;
    // Positions count from 1, so 0 or a negative one goes out as -1.
    entry.position = figures.position > 0 ? figures.position : -1;
    entry.bitsPerSecond = figures.bitsPerSecond;
    entry.packetsReceived = figures.packetsReceived;
    entry.packetsLost = figures.packetsLost;
    entry.packetsRecovered = figures.fecRecovered;
    entry.more = {{"FORMAT", figures.format}, {"DECODER", figures.decoder}};
    JournalWriter::instance().write(record, JournalPriority::Info, message, entry);
}

void journalFailover(const Endpoint &failed, int failedPosition, const QString &cause,
                     const Endpoint &next, int nextPosition)
{
    // The entry's own fields describe the endpoint that failed; the one that plays now goes into
    // the extra fields.
    JournalFigures entry = endpointJournalFigures(failed, failedPosition);
    entry.cause = cause;
    entry.more = {{"NEXT_ENDPOINT", journalUrl(endpointUrl(next))}, {"NEXT_POSITION", QString::number(nextPosition)}};
    // An empty cause drops its colon too: "No signal from A, trying B (2)".
    const QString message = QStringLiteral("No signal from %1%2, trying %3 (%4)")
                                .arg(endpointAddress(failed), cause.isEmpty() ? QString() : QStringLiteral(": ") + cause,
                                     endpointAddress(next))
                                .arg(nextPosition);
    JournalWriter::instance().write(JournalRecord::Failover, JournalPriority::Warning, message, entry);
}

void journalSwitch(JournalRecord record, const Endpoint &endpoint, int position, const QString &message)
{
    JournalWriter::instance().write(record, JournalPriority::Notice, message, endpointJournalFigures(endpoint, position));
}
