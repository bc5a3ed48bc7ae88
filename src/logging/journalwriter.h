#pragma once

#include "platform/systemjournal.h"

#include <QList>
#include <QPair>
#include <QString>
#include <atomic>

// The kinds of record that the viewer also writes to the system's journal, each under a
// MESSAGE_ID of its own, so that a collector selects one kind with `journalctl MESSAGE_ID=…`.
enum class JournalRecord {
    Performance, // the JSON performance record
    Statistics,  // the "Stream statistics" line
    Failover,    // a silent or failed endpoint, and the next one tried
    Fallback,    // from multicast to the unicast endpoint
    Return,      // from the unicast endpoint back to multicast
    CheckResult, // one endpoint's answer of the readiness check
};

// syslog priorities, as the journal's PRIORITY field takes them.
enum class JournalPriority { Warning = 4, Notice = 5, Info = 6 };

// The figures of one entry, each written as an ORVEX_ field where it is known (text not empty,
// number not negative).
struct JournalFigures {
    QString endpoint;           // ORVEX_ENDPOINT, written as journalUrl gives it
    QString kind;               // ORVEX_KIND: "multicast" or "unicast"
    int position = -1;          // ORVEX_POSITION: 1-based place of the endpoint in the list
    double bitsPerSecond = -1;  // ORVEX_BITRATE, whole bits per second
    qint64 packetsReceived = -1; // ORVEX_PACKETS_RECEIVED
    qint64 packetsLost = -1;     // ORVEX_PACKETS_LOST
    qint64 packetsRecovered = -1; // ORVEX_PACKETS_RECOVERED
    QString cause;              // ORVEX_CAUSE
    // Further figures of one kind of record: name after "ORVEX_" and value.
    QList<QPair<QByteArray, QString>> more;
};

// The URL as a person reads it in the journal, as everywhere (displayUrl): without user name,
// password, query, fragment or earlier path segments, which may hold secrets. Text that is no URL
// with a scheme and host (an option, an address without a scheme) is left as it is.
QString journalUrl(const QString &url);

// Writes the viewer's records to the system's journal as structured entries, besides the logs in
// the home folder: MESSAGE (readable), PRIORITY, SYSLOG_IDENTIFIER "orvex", the record's
// MESSAGE_ID, and the figures as ORVEX_ fields, with ORVEX_RECORD, ORVEX_VERSION and, once a
// launch names one, ORVEX_WEBINAR_ID in every entry. Nothing is written where no journal runs or
// once it is switched off ("journal=off"). Process-wide; GUI thread (the switch, any thread).
class JournalWriter {
public:
    static JournalWriter &instance();

    void setEnabled(bool on) { m_enabled = on; }
    void setWebinarId(const QString &webinarId);

    void write(JournalRecord record, JournalPriority priority, const QString &message,
               const JournalFigures &figures = JournalFigures()) const;

    // The fields of one entry, in order (what write sends).
    static Platform::JournalFields entryFields(JournalRecord record, JournalPriority priority, const QString &message,
                                               const JournalFigures &figures, const QString &webinarId);
    // The record's MESSAGE_ID: 32 lower-case hexadecimal digits.
    static QByteArray messageId(JournalRecord record);
    // The record's name in ORVEX_RECORD: "performance", "statistics", "failover", ...
    static QByteArray recordName(JournalRecord record);

private:
    std::atomic<bool> m_enabled{true};
    QString m_webinarId;
};

// Whether a "journal" value of the launch URL or the configuration file switches the journal on:
// every value but "off" (in any case).
inline bool journalSwitchedOn(const QString &value)
{
    return value.compare(QLatin1String("off"), Qt::CaseInsensitive) != 0;
}
