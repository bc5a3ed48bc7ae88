/*
 * Answers an "orvex --check" command line from start to exit status. The arguments become options
 * and the launch URL a plan of endpoints; `CheckRun` opens sockets and playlist fetches for that
 * plan, lets the event loop run for the chosen time and then gathers the figures. These go to the
 * journal and, as lines or one JSON document, to standard output. Order matters twice: the
 * configuration file is applied before the launch URL's keys, and the results are collected in the
 * order in which the probes were made.
 */
#include "app/readinesscheck.h"

#include "app/startup.h"
#include "config/iniconfig.h"
#include "diagnostics/checkplan.h"
#include "diagnostics/checkreport.h"
#include "diagnostics/checksilence.h"
#include "diagnostics/endpointprobe.h"
#include "diagnostics/playlistprobe.h"
#include "logging/journalwriter.h"
#include "platform/systemjournal.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>
#include <QTimer>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {
constexpr double defaultDurationSeconds = 10.0;
// Also keeps the time within an int once it is in milliseconds: 3600 s is 3,600,000 ms.
constexpr double longestDurationSeconds = 3600.0;

// Once `readOptions` returns, an empty `error` means that `url` holds text.
struct CheckOptions {
    double durationSeconds = defaultDurationSeconds;
    bool json = false;
    QString url;
    QString error; // why the command line cannot be read
};

// Reading goes on after a mistake, so with several the last one is reported. A "--duration" with
// nothing behind it fails the length test, falls through to the last branch and is reported as
// unexpected.
CheckOptions readOptions(const QStringList &arguments)
{
    CheckOptions options;
    // Argument 0 is the program and 1 is "--check" itself.
    for (int i = 2; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument == QLatin1String("--json")) {
            options.json = true;
        } else if (argument == QLatin1String("--duration") && i + 1 < arguments.size()) {
            bool isNumber = false;
            options.durationSeconds = arguments.at(++i).toDouble(&isNumber);
            // The text "nan" converts as a number and passes both range comparisons, so only the
            // finite test stops it.
            if (!isNumber || !std::isfinite(options.durationSeconds) || options.durationSeconds <= 0
                || options.durationSeconds > longestDurationSeconds)
                options.error = QStringLiteral("--duration takes seconds, more than 0 and at most 3600");
        } else if (options.url.isEmpty() && !argument.startsWith(QLatin1String("--"))) {
            options.url = argument;
        } else {
            // A second launch URL ends up here, and `journalUrl` keeps its query out of the
            // message.
            options.error = QStringLiteral("unexpected argument %1").arg(journalUrl(argument));
        }
    }
    // An earlier error says more than the missing URL, so it stays.
    if (options.url.isEmpty() && options.error.isEmpty())
        options.error = QStringLiteral("no launch URL");
    return options;
}

// Only warnings and worse reach standard error, so that standard output holds the answer alone.
void checkMessageHandler(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    if (type == QtDebugMsg || type == QtInfoMsg)
        return;
    std::fprintf(stderr, "orvex: %s\n", text.toLocal8Bit().constData());
    if (type == QtFatalMsg)
        std::abort();
}

// The configuration file as playback reads it: its environment keys (the multicast interface)
// and its journal switch.
void applyConfiguration()
{
    // Without a configuration file the journal switch keeps its present state.
    IniConfig config;
    if (!config.findIniFile())
        return;
    config.readIniFile();
    if (config.settings)
        JournalWriter::instance().setEnabled(journalSwitchedOn(config.settings->journal));
}

// Listens to every target and fetches every playlist at once, for the check's duration.
class CheckRun {
public:
    CheckRun(const CheckPlan &plan, int durationMs) : m_plan(plan), m_durationMs(durationMs) {}

    // Blocks for the whole duration, even when every endpoint has answered early.
    QList<EndpointResult> run()
    {
        // Started before the first probe is made, since each one is handed this clock.
        m_clock.start();
        for (const CheckEndpoint &endpoint : m_plan.endpoints) {
            // A unicast endpoint gets a playlist fetch and no sockets. `results()` still takes one
            // probe for every port of every listed target, so such an endpoint must come with an
            // empty target list.
            if (endpoint.isUnicast()) {
                m_playlists.push_back(std::make_unique<PlaylistProbe>(endpoint.endpoint.unicastUrl, m_durationMs));
                m_playlists.back()->start();
                continue;
            }
            for (const CheckTarget &target : endpoint.targets) {
                for (int offset = 0; offset < target.portCount; ++offset) {
                    m_probes.push_back(std::make_unique<EndpointProbe>(target, offset, m_clock));
                    m_probes.back()->join();
                }
                m_silence.waitingFor(target);
            }
        }
        // Set after all joins, so the time spent on them does not shorten the listening.
        QTimer::singleShot(m_durationMs, QCoreApplication::instance(), &QCoreApplication::quit);
        QCoreApplication::exec();
        return results();
    }

private:
    // Walks the plan just as `run()` did, with one running index per kind of probe. With a target
    // of four ports, a playlist and a target of one port, the first target takes probes 0 to 3,
    // the endpoint between takes playlist 0 and the last target takes probe 4. A change to either
    // loop needs the same change in the other.
    QList<EndpointResult> results()
    {
        QList<EndpointResult> results;
        size_t probe = 0;
        size_t playlist = 0;
        for (const CheckEndpoint &endpoint : m_plan.endpoints) {
            EndpointResult result{endpoint, {}, {}};
            if (endpoint.isUnicast())
                result.playlist = m_playlists.at(playlist++)->figures();
            for (const CheckTarget &target : endpoint.targets) {
                TargetResult answer{target, CheckSilence::receivingInterface(target), {}, {}, {}};
                for (int offset = 0; offset < target.portCount; ++offset)
                    answer.ports.append(m_probes.at(probe++)->figures());
                answer.figures = summedFigures(answer.ports);
                // A single datagram on any port of the target leaves the cause empty. The second
                // argument tells a failed join from a silent group.
                if (answer.figures.datagrams == 0)
                    answer.cause = m_silence.whySilent(target, !answer.figures.joined());
                result.targets.append(answer);
            }
            results.append(result);
        }
        return results;
    }

    // Held by reference: the caller's plan must outlive this object.
    const CheckPlan &m_plan;
    int m_durationMs;
    QElapsedTimer m_clock;
    CheckSilence m_silence;
    // Held through pointers so that a probe already joined stays at its address while the vector
    // grows.
    std::vector<std::unique_ptr<EndpointProbe>> m_probes;
    std::vector<std::unique_ptr<PlaylistProbe>> m_playlists;
};

// Any verdict but `Ready` is written as a warning.
void journalTarget(const EndpointResult &endpoint, const TargetResult &result)
{
    const ProbeFigures &f = result.figures;
    const bool ready = targetVerdict(f) == Verdict::Ready;
    JournalFigures entry;
    entry.endpoint = endpointUrl(endpoint.plan.endpoint);
    entry.kind = QStringLiteral("multicast");
    entry.position = endpoint.plan.position;
    entry.bitsPerSecond = f.bitsPerSecond;
    entry.packetsReceived = f.rtpPackets;
    entry.packetsLost = f.lost;
    entry.cause = result.cause.isEmpty() ? f.joinError : result.cause;
    // A figure that was not measured is written as an empty string, not as 0: a negative
    // first-packet time or jitter, or the loss when no RTP packet came.
    entry.more = {
        {"ADDRESS", targetAddress(result.target)},
        {"INTERFACE", result.interfaceName},
        {"VERDICT", verdictName(targetVerdict(f))},
        {"READY", ready ? QStringLiteral("1") : QStringLiteral("0")},
        {"FIRST_PACKET_S", f.firstPacketSeconds < 0 ? QString() : QString::number(f.firstPacketSeconds, 'f', 3)},
        {"LOSS_PERCENT", f.rtpPackets > 0 ? QString::number(f.lossPercent(), 'f', 2) : QString()},
        {"JITTER_MS", f.jitterMs < 0 ? QString() : QString::number(f.jitterMs, 'f', 2)},
        {"FEC_PACKETS", QString::number(f.fecPackets)},
    };
    JournalWriter::instance().write(JournalRecord::CheckResult, ready ? JournalPriority::Info : JournalPriority::Warning,
                                    targetLine(result), entry);
}

void journalPlaylist(const EndpointResult &endpoint)
{
    JournalFigures entry;
    entry.endpoint = endpoint.plan.endpoint.unicastUrl;
    entry.kind = QStringLiteral("unicast");
    entry.position = endpoint.plan.position;
    entry.cause = endpoint.playlist.error;
    entry.more = {{"VERDICT", endpoint.isReady() ? QStringLiteral("ready") : QStringLiteral("unreachable")},
                  {"READY", endpoint.isReady() ? QStringLiteral("1") : QStringLiteral("0")},
                  {"HTTP_STATUS", QString::number(endpoint.playlist.httpStatus)}};
    JournalWriter::instance().write(JournalRecord::CheckResult,
                                    endpoint.isReady() ? JournalPriority::Info : JournalPriority::Warning,
                                    playlistLine(endpoint), entry);
}
} // namespace

bool isReadinessCheck(int argc, const char *const *argv)
{
    return argc > 1 && std::strcmp(argv[1], "--check") == 0;
}

int runReadinessCheck(int argc, char **argv)
{
    // Installed before the application object, so that messages from its construction are filtered
    // too.
    qInstallMessageHandler(checkMessageHandler);
    QCoreApplication app(argc, argv);
    const CheckOptions options = readOptions(QCoreApplication::arguments());
    QTextStream out(stdout);
    if (!options.error.isEmpty()) {
        QTextStream(stderr) << "orvex: " << options.error
                            << "\nUsage: orvex --check [--duration SECONDS] [--json] LAUNCH-URL\n";
        return malformedUrlStatus;
    }
    applyConfiguration();
    // Runs after the configuration file is applied, so a journal key in the launch URL overrides
    // the file's. Keys other than these two are ignored here.
    const CheckPlan plan = planCheck(QUrl(options.url, QUrl::TolerantMode), [](const QString &key, const QString &value) {
        if (key == QLatin1String("journal"))
            JournalWriter::instance().setEnabled(journalSwitchedOn(value));
        else if (key == QLatin1String("webinar_id"))
            JournalWriter::instance().setWebinarId(value);
    });
    // The options already hold their own copy of the URL, so replacing the arguments loses
    // nothing.
    Platform::replaceShownArguments(argc, argv, shownArguments(argc, argv));
    if (!plan.wellFormed) {
        QTextStream(stderr) << "orvex: " << plan.why << '\n';
        return malformedUrlStatus;
    }

    // 2.5 s becomes 2500 ms.
    CheckRun run(plan, int(std::lround(options.durationSeconds * 1000)));
    const QList<EndpointResult> results = run.run();
    // Computed once, so that the JSON document and the exit status agree.
    const int status = checkStatus(results);
    for (const EndpointResult &endpoint : results) {
        // The journal gets its entries with "--json" as well; only the text lines are left out, so
        // that standard output holds a single document.
        if (endpoint.plan.isUnicast()) {
            journalPlaylist(endpoint);
            if (!options.json)
                out << playlistLine(endpoint) << '\n';
        }
        for (const TargetResult &target : endpoint.targets) {
            journalTarget(endpoint, target);
            if (!options.json)
                out << targetLine(target) << '\n';
        }
    }
    if (options.json)
        out << checkDocument(results, options.durationSeconds, status).toJson(QJsonDocument::Indented);
    return status;
}
