/*
 * Finds out why an endpoint is silent. waitingFor() opens a watch and starts the sampling of the
 * kernel's counters, heard() marks that packets came, and whySilent() closes the watch and gathers
 * facts for each path and interface. silenceCause() judges each set of facts, and the weightiest
 * cause of each path goes into the text, which is also kept for the report. Spans are measured on
 * m_clock, while wall-clock times serve to date a silence for the user.
 */
#include "diagnostics/networksilenceexplainer.h"

#include "pipeline/network/multicastsocket.h"
#include "pipeline/network/sourcetimeouts.h"

#include <QDebug>
#include <QNetworkInterface>
#include <algorithm>

namespace {
constexpr double millisecondsPerSecond = 1000.0;
constexpr int sampleIntervalMs = 1000;
// Samples kept: more than the longest source timeout (1 h) at one a second.
constexpr size_t keptSamples = 3700;
// The sample that opens a silence is taken this long after its last packet, clear of it.
constexpr qint64 clearOfLastPacketMs = 500;

QHostAddress groupOf(const StreamPath &path)
{
    return QHostAddress(path.group);
}

// Whether the interface holds the path's membership: the group and, for a source-specific path,
// its sender. None when the system does not tell.
std::optional<bool> isJoined(const StreamPath &path, const QString &interfaceName)
{
    const auto memberships = Platform::multicastMemberships();
    if (!memberships)
        return std::nullopt;
    const QHostAddress group = groupOf(path);
    const QHostAddress source(path.source);
    for (const Platform::MulticastMembership &membership : *memberships) {
        // The source must match both ways: a path without a sender is not joined by a membership
        // bound to one, nor a source-specific path by a membership open to any sender.
        if (membership.group == group && membership.interfaceName == interfaceName
            && (path.source.isEmpty() ? membership.source.isNull() : membership.source == source))
            return true;
    }
    return false;
}
} // namespace

NetworkSilenceExplainer::NetworkSilenceExplainer()
{
    m_clock.start();
    m_sampler.setInterval(sampleIntervalMs);
    // The class is no QObject, so the lambda has no context object; the connection ends with
    // m_sampler, which is a member and cannot outlive this object.
    QObject::connect(&m_sampler, &QTimer::timeout, [this] { sample(); });
}

QStringList NetworkSilenceExplainer::receivingInterfaces(const Endpoint &endpoint, const StreamPath &path)
{
    if (!endpoint.interfaces.isEmpty())
        return endpoint.interfaces;
    const QHostAddress group = groupOf(path);
    // Matches the group alone, whatever the sender, and takes the first interface that holds it.
    if (const auto memberships = Platform::multicastMemberships()) {
        for (const Platform::MulticastMembership &membership : *memberships) {
            if (membership.group == group)
                return {membership.interfaceName};
        }
    }
    if (const std::optional<Platform::RouteEntry> route = Platform::routeTo(group))
        return {route->interfaceName};
    for (const QNetworkInterface &interface : QNetworkInterface::allInterfaces()) {
        // An interface whose state is unknown is not taken for one that is switched off.
        const std::optional<Platform::InterfaceState> state = Platform::interfaceState(interface.name());
        if (state && !state->up && !interface.flags().testFlag(QNetworkInterface::IsLoopBack))
            return {interface.name()};
    }
    return {};
}

NetworkSilenceExplainer::Sample NetworkSilenceExplainer::sampleAt(qint64 atMs)
{
    return Sample{atMs, Platform::ipv4Counters(), Platform::receivedPackets()};
}

void NetworkSilenceExplainer::sample()
{
    m_samples.push_back(sampleAt(m_clock.elapsed()));
    // The oldest sample goes first, so memory stays bounded and the deque remains in time order,
    // which the search in readingsFrom() relies on.
    if (m_samples.size() > keptSamples)
        m_samples.pop_front();
}

QList<CounterReading> NetworkSilenceExplainer::readingsFrom(qint64 atMs, const QHostAddress &group,
                                                            const QString &interfaceName) const
{
    QList<CounterReading> readings;
    if (m_samples.empty() || group.protocol() != QAbstractSocket::IPv4Protocol)
        return readings;
    // With samples at 12000, 13000 and 14000 ms, a start of 12300 picks the one at 13000. A start
    // after the newest sample falls back to that one; the deque is not empty here, so stepping
    // back from the end is valid.
    auto first = std::find_if(m_samples.begin(), m_samples.end(), [atMs](const Sample &one) { return one.atMs >= atMs; });
    if (first == m_samples.end())
        --first;
    const auto reading = [&](const Sample &one) {
        // An interface missing from a sample gives no value rather than 0, which would look like a
        // counter that stands still. Times count from the first reading chosen.
        const auto packets = one.interfacePackets.constFind(interfaceName);
        return CounterReading{double(one.atMs - first->atMs) / millisecondsPerSecond, one.ipv4,
                              packets == one.interfacePackets.cend() ? std::nullopt : std::optional<quint64>(*packets)};
    };
    for (auto one = first; one != m_samples.end(); ++one)
        readings << reading(*one);
    // A fresh reading closes the list without being stored, so there are at least two to compare
    // even when the silence is shorter than a sampling interval.
    readings << reading(sampleAt(m_clock.elapsed()));
    return readings;
}

UserText NetworkSilenceExplainer::joinRefusal(const Endpoint &endpoint)
{
    for (const StreamPath &path : endpoint.paths) {
        const QHostAddress source = path.source.isEmpty() ? QHostAddress() : QHostAddress(path.source);
        // Without named interfaces the join is tried once with an empty name. The first refusal
        // ends the search, so later paths are not tried.
        for (const QString &interfaceName : endpoint.interfaces.isEmpty() ? QStringList{QString()} : endpoint.interfaces) {
            const UserText refusal = joinRefusalText(Platform::tryJoin(groupOf(path), source, interfaceName));
            if (refusal.isEmpty())
                continue;
            if (source.isNull())
                return UserText(QT_TRANSLATE_NOOP("Status", "cannot join %1: %2")).arg(path.group).arg(refusal);
            return UserText(QT_TRANSLATE_NOOP("Status", "cannot join %1 from %2: %3"))
                .arg(path.group)
                .arg(path.source)
                .arg(refusal);
        }
    }
    return UserText();
}

void NetworkSilenceExplainer::waitingFor(const Endpoint &endpoint)
{
    // A new wait for the same address replaces the old watch and clears its heard mark.
    m_watches.insert(endpointAddress(endpoint), Watch{m_clock.elapsed(), QDateTime::currentDateTime(), false});
    if (!m_sampler.isActive()) {
        // The first sample is taken at once, as the timer would bring it a second later. It
        // follows the watch's own time, so that readingsFrom() finds it at or after the join.
        sample();
        m_sampler.start();
    }
}

void NetworkSilenceExplainer::heard(const Endpoint &endpoint)
{
    // An endpoint that nobody waits for is ignored; no watch is created here.
    const auto watch = m_watches.find(endpointAddress(endpoint));
    if (watch != m_watches.end())
        watch->heard = true;
}

SilenceFacts NetworkSilenceExplainer::gather(const Watch &watch, const QDateTime &lastPacketAt,
                                             const StreamPath &path, const QString &interfaceName,
                                             qint64 silentSinceMs) const
{
    const QHostAddress group = groupOf(path);
    SilenceFacts facts;
    facts.group = path.group;
    facts.routeToGroup = Platform::routeTo(group).has_value();
    facts.interfaceName = interfaceName;
    const std::optional<Platform::InterfaceState> state = Platform::interfaceState(interfaceName);
    facts.interfaceExists = state.has_value();
    // An interface of unknown state counts as neither up nor running; interfaceExists tells that
    // case apart.
    facts.interfaceUp = state && state->up;
    facts.interfaceRunning = state && state->running;
    facts.interfaceHasAddress = !QNetworkInterface::interfaceFromName(interfaceName).addressEntries().isEmpty();
    facts.joined = isJoined(path, interfaceName);
    const qint64 nowMs = m_clock.elapsed();
    // A packet heard in an earlier watch counts too, so a stream that once played is not judged as
    // one that never did.
    facts.heard = watch.heard || lastPacketAt.isValid();
    // Carries a time on the steady clock over to the wall clock: with silentSinceMs at 90000 and
    // now at 100000, the silence began ten seconds ago. Without packets in this watch it dates
    // from the last one known, else from the join.
    facts.silentSince = (watch.heard ? QDateTime::currentDateTime().addMSecs(silentSinceMs - nowMs)
                                     : (lastPacketAt.isValid() ? lastPacketAt : watch.joinedAt))
                            .time();
    // When the system does not tell the filter's setting, the fact keeps its default.
    if (const std::optional<int> filter = Platform::reversePathFilter(interfaceName))
        facts.reversePathFilterOn = *filter > 0;
    // For a silence from 90000 ms on, a sample at 90200 is passed over and the next, at 91200,
    // opens the readings.
    facts.readings = readingsFrom(silentSinceMs + (watch.heard ? clearOfLastPacketMs : 0), group, interfaceName);
    return facts;
}

UserText NetworkSilenceExplainer::whySilent(const Endpoint &endpoint, bool failedStart)
{
    if (endpoint.paths.isEmpty())
        return UserText();
    const QString address = endpointAddress(endpoint);
    // Ends the watch: the next try waits anew.
    const Watch watch = m_watches.contains(address) ? m_watches.take(address)
                                                    : Watch{m_clock.elapsed(), QDateTime::currentDateTime(), false};
    // Sampling goes on while another endpoint is still watched. The samples already taken are
    // kept.
    if (m_watches.isEmpty())
        m_sampler.stop();
    const qint64 nowMs = m_clock.elapsed();
    // A stream that was heard is taken to have stopped one source timeout ago, but not before the
    // join. With a join at 2000 and a timeout of 10000, now at 60000 gives 50000, and now at 8000
    // gives 2000.
    const qint64 silentSinceMs =
        watch.heard ? qMax(watch.joinedAtMs, nowMs - sourceTimeoutMs(endpoint)) : watch.joinedAtMs;
    if (watch.heard)
        m_lastPacketAt.insert(address, QDateTime::currentDateTime().addMSecs(silentSinceMs - nowMs));
    // Read after the insert above, so a silence that just began is dated from its own last packet
    // and not from an older one.
    const QDateTime lastPacketAt = m_lastPacketAt.value(address);

    // Each path's most telling cause over its interfaces.
    QList<QPair<SilenceCause, SilenceFacts>> perPath;
    for (const StreamPath &path : endpoint.paths) {
        const QStringList interfaces = receivingInterfaces(endpoint, path);
        std::optional<QPair<SilenceCause, SilenceFacts>> told;
        // An empty name stands in when no interface is found, so the loop runs at least once and
        // told holds a value when it is read below.
        for (const QString &interfaceName : interfaces.isEmpty() ? QStringList{QString()} : interfaces) {
            const SilenceFacts facts = gather(watch, lastPacketAt, path, interfaceName, silentSinceMs);
            const SilenceCause cause = silenceCause(facts);
            qDebug() << "Silence of" << pathAddress(path) << "on" << interfaceName << "- up" << facts.interfaceUp
                     << "running" << facts.interfaceRunning << "joined"
                     << (facts.joined ? QString::number(*facts.joined) : QStringLiteral("unknown")) << "heard"
                     << facts.heard << "readings" << facts.readings.size() << "over"
                     << (facts.readings.isEmpty() ? 0.0 : facts.readings.back().atSeconds) << "s: cause" << int(cause);
            // Strictly greater, so among causes of equal weight the first interface's is kept.
            if (!told || causeWeight(cause) > causeWeight(told->first))
                told = qMakePair(cause, facts);
        }
        // A group that reached none of its interfaces: all of them are named.
        if (told->first == SilenceCause::NeverArrived)
            told->second.interfaceName = interfaces.join(QStringLiteral(", "));
        perPath << *told;
    }

    // After a failed start, causes that do not concern the setup are dropped. When none is left,
    // the system itself is asked by trying the joins.
    if (failedStart) {
        perPath.erase(std::remove_if(perPath.begin(), perPath.end(),
                                     [](const QPair<SilenceCause, SilenceFacts> &one) { return !isSetupCause(one.first); }),
                      perPath.end());
        if (perPath.isEmpty())
            return joinRefusal(endpoint);
    }
    // The list is not empty here: an endpoint without paths returned at the start, and a list
    // emptied by the filter returned just above.
    const UserText first = silenceCauseText(perPath.front().first, perPath.front().second);
    UserText text = first;
    // Both paths are named only if each still has a cause and the two texts differ; otherwise one
    // text speaks for the endpoint, without an address.
    if (perPath.size() == 2 && endpoint.paths.size() == 2) {
        const UserText second = silenceCauseText(perPath.back().first, perPath.back().second);
        if (second.english() != first.english())
            text = UserText(QT_TRANSLATE_NOOP("Status", "%1: %2; %3: %4"))
                       .arg(pathAddress(endpoint.paths.front()))
                       .arg(first)
                       .arg(pathAddress(endpoint.paths.back()))
                       .arg(second);
    }
    // The report is given the English text, whatever language the returned text is shown in.
    m_causes.insert(address, text.english());
    return text;
}
