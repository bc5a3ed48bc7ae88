/*
 * Turns measured figures into verdicts, text lines, an exit status and a JSON document, measuring
 * nothing itself. targetVerdict is the one judgement on a multicast target: the lines, the JSON
 * and EndpointResult::isReady all ask it, so they cannot disagree. Unicast endpoints are judged in
 * isReady from their playlist figures instead. A change to the thresholds or to the order of the
 * verdict tests therefore shows in every output at once.
 */
#include "diagnostics/checkreport.h"

#include "logging/buildinfo.h"
#include "logging/journalwriter.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {
// The unit is chosen before rounding: 3100000 gives "3.1 Mbit/s" and 850000 gives "850 kbit/s",
// while 999999 is still below the limit and gives "1000 kbit/s".
QString bitrateText(double bitsPerSecond)
{
    if (bitsPerSecond >= 1e6)
        return QStringLiteral("%1 Mbit/s").arg(bitsPerSecond / 1e6, 0, 'f', 1);
    return QStringLiteral("%1 kbit/s").arg(bitsPerSecond / 1e3, 0, 'f', 0);
}

// A figure for the JSON document, null where it is unknown.
QJsonValue known(double value, bool isKnown)
{
    return isKnown ? QJsonValue(value) : QJsonValue(QJsonValue::Null);
}

// What a port or a whole target received, as figures for the JSON document.
QJsonObject figuresJson(const ProbeFigures &f)
{
    // A negative time, jitter or bitrate means it was not measured and becomes null, so that a
    // reader can tell it from a real 0. A loss share has a meaning only once an RTP packet has
    // arrived.
    return QJsonObject{
        {QStringLiteral("first_packet_s"), known(f.firstPacketSeconds, f.firstPacketSeconds >= 0)},
        {QStringLiteral("last_packet_s"), known(f.lastPacketSeconds, f.lastPacketSeconds >= 0)},
        {QStringLiteral("datagrams"), f.datagrams},
        {QStringLiteral("rtp_packets"), f.rtpPackets},
        {QStringLiteral("lost"), f.lost},
        {QStringLiteral("loss_percent"), known(f.lossPercent(), f.rtpPackets > 0)},
        {QStringLiteral("reordered"), f.reordered},
        {QStringLiteral("duplicated"), f.duplicated},
        {QStringLiteral("jitter_ms"), known(f.jitterMs, f.jitterMs >= 0)},
        {QStringLiteral("bitrate_bps"), known(f.bitsPerSecond, f.bitsPerSecond >= 0)},
        {QStringLiteral("fec_packets"), f.fecPackets},
        {QStringLiteral("senders"), f.senders},
    };
}

QJsonObject targetJson(const TargetResult &result)
{
    const ProbeFigures &f = result.figures;
    const Verdict verdict = targetVerdict(f);
    QJsonArray ports;
    // Each port's entry has the same figure keys as the target itself, plus its number and whether
    // it carries control packets.
    for (const PortFigures &port : result.ports) {
        QJsonObject entry = figuresJson(port.figures);
        entry.insert(QStringLiteral("port"), port.port);
        entry.insert(QStringLiteral("control"), port.control);
        ports.append(entry);
    }
    // The target's own figures and the fields below share one flat object; insert replaces a key
    // that is already there, so a new field needs a name that figuresJson does not use.
    QJsonObject target = figuresJson(f);
    for (const auto &field : std::initializer_list<QPair<QString, QJsonValue>>{
             {QStringLiteral("address"), pathAddress(result.target.path)},
             {QStringLiteral("source"), result.target.path.source},
             {QStringLiteral("group"), result.target.path.group},
             {QStringLiteral("port"), result.target.path.port},
             {QStringLiteral("path"), result.target.pathNumber},
             {QStringLiteral("interface"), result.interfaceName},
             {QStringLiteral("joined"), f.joined()},
             {QStringLiteral("ports"), ports},
             {QStringLiteral("verdict"), verdictName(verdict)},
             {QStringLiteral("ready"), verdict == Verdict::Ready},
             {QStringLiteral("cause"), result.cause},
             {QStringLiteral("line"), targetLine(result)},
         })
        target.insert(field.first, field.second);
    return target;
}
} // namespace

QString targetAddress(const CheckTarget &target)
{
    return pathAddress(target.path);
}

// The first test that matches wins, and the order runs from the most basic failure to the mildest.
// Each test relies on the ones before it: the time of the last packet, for instance, is looked at
// only once a datagram has arrived.
Verdict targetVerdict(const ProbeFigures &figures)
{
    if (!figures.joined())
        return Verdict::JoinFailed;
    if (figures.datagrams == 0)
        return Verdict::Silent;
    if (figures.rtpPackets == 0)
        return Verdict::NotRtp;
    // With 10.0 s listened and the last packet at 7.5 s, the gap of 2.5 s counts as stopped; a gap
    // of exactly 2.0 s does not.
    if (figures.listenedSeconds - figures.lastPacketSeconds > stoppedAfterSeconds)
        return Verdict::Stopped;
    // Tested before the loss, so a stream that has a silent port and also loses packets is
    // reported as incomplete, not lossy.
    if (!figures.silentPorts.isEmpty())
        return Verdict::Incomplete;
    // The limit itself still passes: 5.0% lost is ready, 5.1% is lossy.
    return figures.lossPercent() > readyLossPercent ? Verdict::Lossy : Verdict::Ready;
}

QString verdictName(Verdict verdict)
{
    // These words end the text lines and are the "verdict" values in the JSON, so changing one
    // changes both. Without a default case, a compiler that checks switches can point out a new
    // Verdict that has no word here.
    switch (verdict) {
    case Verdict::Ready:
        return QStringLiteral("ready");
    case Verdict::Lossy:
        return QStringLiteral("lossy");
    case Verdict::Incomplete:
        return QStringLiteral("incomplete");
    case Verdict::Stopped:
        return QStringLiteral("stopped");
    case Verdict::NotRtp:
        return QStringLiteral("not RTP");
    case Verdict::Silent:
        return QStringLiteral("silent");
    case Verdict::JoinFailed:
        return QStringLiteral("join failed");
    }
    return QString();
}

// One ready target is enough, so a second path or interface that stays silent does not spoil the
// endpoint; with no targets it is not ready. A unicast answer must be finished, free of errors and
// at least one byte long, but it need not be recognised as a playlist.
bool EndpointResult::isReady() const
{
    if (plan.isUnicast())
        return playlist.done && playlist.error.isEmpty() && playlist.bytes > 0;
    for (const TargetResult &target : targets) {
        if (targetVerdict(target.figures) == Verdict::Ready)
            return true;
    }
    return false;
}

QString targetLine(const TargetResult &result)
{
    const ProbeFigures &f = result.figures;
    const Verdict verdict = targetVerdict(f);
    const QString where = result.interfaceName.isEmpty() ? QString() : QStringLiteral(" on %1").arg(result.interfaceName);
    QString what;
    const QString because = result.cause.isEmpty() ? QString() : QStringLiteral(", %1").arg(result.cause);
    switch (verdict) {
    case Verdict::JoinFailed:
        // Here the cause goes in brackets after the join error; a silent target has it after a
        // comma instead.
        what = result.cause.isEmpty() ? f.joinError : QStringLiteral("%1 (%2)").arg(f.joinError, result.cause);
        break;
    case Verdict::Silent:
        what = QStringLiteral("no packet in %1 s%2").arg(f.listenedSeconds, 0, 'f', 1).arg(because);
        break;
    case Verdict::NotRtp:
        what = QStringLiteral("first packet after %1 s, %2 datagrams, none of them RTP")
                   .arg(f.firstPacketSeconds, 0, 'f', 2)
                   .arg(f.datagrams);
        break;
    case Verdict::Stopped:
        what = QStringLiteral("first packet after %1 s, last after %2 s, then none for %3 s")
                   .arg(f.firstPacketSeconds, 0, 'f', 2)
                   .arg(f.lastPacketSeconds, 0, 'f', 2)
                   .arg(f.listenedSeconds - f.lastPacketSeconds, 0, 'f', 1);
        break;
    // These three verdicts share one text, since in each of them RTP arrived and did not stop; the
    // verdict word at the end of the line tells them apart.
    case Verdict::Ready:
    case Verdict::Lossy:
    case Verdict::Incomplete:
        // An unmeasured jitter or bitrate is negative and is shown as 0 here, whereas the JSON
        // gives null for it.
        what = QStringLiteral("first packet after %1 s, %2% lost, jitter %3 ms, %4")
                   .arg(f.firstPacketSeconds, 0, 'f', 2)
                   .arg(f.lossPercent(), 0, 'f', 1)
                   .arg(qMax(0.0, f.jitterMs), 0, 'f', 1)
                   .arg(bitrateText(qMax(0.0, f.bitsPerSecond)));
        if (f.fecPackets > 0)
            what += QStringLiteral(", %1 FEC packets").arg(f.fecPackets);
        for (const int port : f.silentPorts)
            what += QStringLiteral(", nothing on port %1").arg(port);
        break;
    }
    // All four texts go into one arg call, which replaces the markers in a single pass, so a
    // percent sign followed by a digit inside one text is not taken for a marker.
    return QStringLiteral("%1%2: %3: %4").arg(pathAddress(result.target.path), where, what, verdictName(verdict));
}

QString playlistLine(const EndpointResult &result)
{
    const PlaylistFigures &p = result.playlist;
    const QString url = journalUrl(result.plan.endpoint.unicastUrl);
    if (result.isReady())
        return QStringLiteral("%1: %2 of %3 bytes after %4 s: ready")
            .arg(url, p.isPlaylist ? QStringLiteral("playlist") : QStringLiteral("answer"))
            .arg(p.bytes)
            .arg(p.seconds, 0, 'f', 2);
    // The order matters: an unfinished fetch may have no error text yet. For a unicast endpoint
    // that is finished without an error, only zero bytes can have kept it from the ready return
    // above.
    const QString error = !p.done           ? QStringLiteral("no answer within the check")
                          : p.error.isEmpty() ? QStringLiteral("an empty answer")
                                              : p.error;
    return QStringLiteral("%1: %2 after %3 s: not ready").arg(url, error).arg(p.seconds, 0, 'f', 2);
}

// Results must be in the plan's order, as the first one decides between 0 and 1: not ready then
// ready gives 1, and an empty list gives 2.
int checkStatus(const QList<EndpointResult> &results)
{
    if (!results.isEmpty() && results.first().isReady())
        return 0;
    for (const EndpointResult &result : results) {
        if (result.isReady())
            return 1;
    }
    return 2;
}

// The status is written as given, not worked out again, so the caller should pass the checkStatus
// of these same results.
QJsonDocument checkDocument(const QList<EndpointResult> &results, double durationSeconds, int status)
{
    QJsonArray endpoints;
    for (const EndpointResult &result : results) {
        const Endpoint &endpoint = result.plan.endpoint;
        QJsonObject entry{
            {QStringLiteral("position"), result.plan.position},
            {QStringLiteral("endpoint"), journalUrl(endpointUrl(endpoint))},
            {QStringLiteral("protocol"), endpoint.protocol},
            {QStringLiteral("kind"), result.plan.isUnicast() ? QStringLiteral("unicast") : QStringLiteral("multicast")},
            {QStringLiteral("ready"), result.isReady()},
        };
        // The shape of an entry depends on its kind: a unicast one holds its figures and line
        // directly, a multicast one has them inside each element of "targets".
        if (result.plan.isUnicast()) {
            const PlaylistFigures &p = result.playlist;
            entry.insert(QStringLiteral("http_status"), p.httpStatus);
            entry.insert(QStringLiteral("bytes"), p.bytes);
            entry.insert(QStringLiteral("seconds"), p.seconds);
            entry.insert(QStringLiteral("playlist"), p.isPlaylist);
            entry.insert(QStringLiteral("error"), p.error);
            entry.insert(QStringLiteral("line"), playlistLine(result));
        } else {
            QJsonArray targets;
            for (const TargetResult &target : result.targets)
                targets.append(targetJson(target));
            entry.insert(QStringLiteral("targets"), targets);
        }
        endpoints.append(entry);
    }
    return QJsonDocument(QJsonObject{
        {QStringLiteral("version"), BuildInfo::versionText()},
        {QStringLiteral("duration_s"), durationSeconds},
        {QStringLiteral("status"), status},
        {QStringLiteral("endpoints"), endpoints},
    });
}
