#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>

// The system's collector of structured log entries. Linux: the systemd journal, through
// libsystemd. Windows: the Application event log.
namespace Platform {

// One entry: its fields in order, each a name (upper-case letters, digits and underscores) and a
// value of UTF-8 text.
using JournalFields = QList<QPair<QByteArray, QByteArray>>;

// Whether a collector takes entries now. Linux: journald's socket exists
// (/run/systemd/journal/socket). Windows: always, the event log is part of the system.
bool journalPresent();

// Writes one entry; returns whether the collector took it. Linux: sd_journal_sendv, every field
// as it is. Windows: ReportEventW under the event source "orvex", of the type the syslog PRIORITY
// field gives (up to 3 an error, 4 a warning, else information), with the MESSAGE field as the
// event's first text and every other field as one "NAME=value" line of its second. Any thread.
bool writeJournalEntry(const JournalFields &fields);

// Writes shown over the command-line arguments 1 and on, in their own memory, each cut to its
// argument's length: what the system then tells of the process (Linux: /proc/PID/cmdline, which
// ps and the journal's _CMDLINE field read) is shown instead of the arguments as given, which
// may hold a launch URL's secrets. Windows: nothing, no collector reads it there. Call on the
// GUI thread once nothing needs the original arguments any more.
void replaceShownArguments(int argc, char **argv, const QList<QByteArray> &shown);

} // namespace Platform
