#pragma once

#include "config/endpoint.h"
#include "logging/journalwriter.h"
#include "pipeline/stats/streamstatistics.h"

// What the pipelines and the failover decisions tell the system's journal (JournalWriter), each
// a readable message with the figures as fields. GUI thread.

// A sample of the played stream: the "Stream statistics" line (JournalRecord::Statistics) or the
// JSON performance record (JournalRecord::Performance), message being the line's text.
void journalStatistics(JournalRecord record, const StreamStatistics &figures, const QString &message);

// The endpoint at failedPosition (1-based) failed (cause: why it stayed silent, or the failure's
// reason) and next, at nextPosition, plays now.
void journalFailover(const Endpoint &failed, int failedPosition, const QString &cause,
                     const Endpoint &next, int nextPosition);

// A fallback to the unicast endpoint, or a return to the multicast one, at position (1-based);
// message as the log says it.
void journalSwitch(JournalRecord record, const Endpoint &endpoint, int position, const QString &message);
