/*
 * Turns a record and its figures into one structured journal entry. write passes the call on only
 * while the switch is on and a journal is present; entryFields then puts the entry together, with
 * its fixed names from the recordNames table and the figures that are known. The webinar ID is
 * kept between calls and goes into the entries written after it is set.
 */
#include "logging/journalwriter.h"

#include "logging/buildinfo.h"
#include "logging/displayurl.h"

#include <QUrl>
#include <cmath>

QString journalUrl(const QString &url)
{
    const QUrl parsed(url, QUrl::StrictMode);
    // The host is tested besides the scheme because "localhost:8080" parses as scheme "localhost"
    // with path "8080"; it has no host and stays as it is.
    if (!parsed.isValid() || parsed.scheme().isEmpty() || parsed.host().isEmpty())
        return url;
    return displayUrl(parsed);
}

JournalWriter &JournalWriter::instance()
{
    // Never freed: records are still written while the process ends.
    static JournalWriter *const writer = new JournalWriter;
    return *writer;
}

void JournalWriter::setWebinarId(const QString &webinarId)
{
    // Unlike the atomic switch, this string has no guard against other threads, so setting it and
    // write belong on the same one.
    m_webinarId = webinarId;
}

void JournalWriter::write(JournalRecord record, JournalPriority priority, const QString &message,
                          const JournalFigures &figures) const
{
    if (!m_enabled || !Platform::journalPresent())
        return;
    // A journal that refuses an entry costs the viewer nothing: the home-folder logs have it.
    Platform::writeJournalEntry(entryFields(record, priority, message, figures, m_webinarId));
}

namespace {
struct RecordNames {
    JournalRecord record;
    const char *messageId;
    const char *name;
};
// A new JournalRecord needs a row here: without one, namesOf falls through to the first row and
// the entry is filed as "performance".
constexpr RecordNames recordNames[] = {
    {JournalRecord::Performance, "2772ed6e234e41f3b21b967a6d41f6e8", "performance"},
    {JournalRecord::Statistics, "58a06f3d2d1b4a01a58146c089e5139e", "statistics"},
    {JournalRecord::Failover, "22d8cf46635b44f3b6c1f19da390d3e3", "failover"},
    {JournalRecord::Fallback, "33e3c3f6491741e585d0767f9e85d42b", "fallback"},
    {JournalRecord::Return, "6efee4f686414606bb995dfd60ddf7eb", "return"},
    {JournalRecord::CheckResult, "95befb10a23e4a01808cbef5bffec67b", "check"},
};

const RecordNames &namesOf(JournalRecord record)
{
    for (const RecordNames &names : recordNames) {
        if (names.record == record)
            return names;
    }
    return recordNames[0]; // not reached: every record is in the table
}
} // namespace

QByteArray JournalWriter::messageId(JournalRecord record)
{
    return namesOf(record).messageId;
}

QByteArray JournalWriter::recordName(JournalRecord record)
{
    return namesOf(record).name;
}

Platform::JournalFields JournalWriter::entryFields(JournalRecord record, JournalPriority priority,
                                                   const QString &message, const JournalFigures &figures,
                                                   const QString &webinarId)
{
    // These fields are present whatever the figures hold. PRIORITY is the enum's own number as
    // text, so Warning gives "4".
    Platform::JournalFields fields{
        {"MESSAGE", message.toUtf8()},
        {"PRIORITY", QByteArray::number(int(priority))},
        {"SYSLOG_IDENTIFIER", "orvex"},
        {"MESSAGE_ID", messageId(record)},
        {"ORVEX_RECORD", recordName(record)},
        {"ORVEX_VERSION", BuildInfo::versionText().toUtf8()},
    };
    // Both helpers append to the same list, so the order of the calls below is the order of the
    // fields.
    const auto text = [&fields](const QByteArray &name, const QString &value) {
        if (!value.isEmpty())
            fields.append({"ORVEX_" + name, value.toUtf8()});
    };
    const auto number = [&fields](const QByteArray &name, qint64 value) {
        // Zero is a known figure and is written: no lost packets gives "0", while -1 leaves the
        // field out.
        if (value >= 0)
            fields.append({"ORVEX_" + name, QByteArray::number(value)});
    };
    text("WEBINAR_ID", webinarId);
    text("ENDPOINT", journalUrl(figures.endpoint));
    text("KIND", figures.kind);
    number("POSITION", figures.position);
    // The sign is tested before rounding, since -0.4 would round to 0 and pass for a known
    // bitrate.
    number("BITRATE", figures.bitsPerSecond < 0 ? -1 : std::llround(figures.bitsPerSecond));
    number("PACKETS_RECEIVED", figures.packetsReceived);
    number("PACKETS_LOST", figures.packetsLost);
    number("PACKETS_RECOVERED", figures.packetsRecovered);
    text("CAUSE", figures.cause);
    // Extra figures follow the same rule as the named texts: an empty value leaves no field.
    for (const auto &field : figures.more)
        text(field.first, field.second);
    return fields;
}
