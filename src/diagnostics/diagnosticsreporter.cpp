/*
 * Builds the diagnostics report from the state of the running viewer. report() first works out
 * whether anything runs and whether it shows a picture, then gives each endpoint a state in that
 * light, and lastly adds statistics, key service and network. The pipeline manager and the
 * explainer are read through const pointers that the reporter does not own, so both must outlive
 * it. copyReport() takes the text once and sends that same text to the clipboard and the log.
 */
#include "diagnostics/diagnosticsreporter.h"

#include "config/streampaths.h"
#include "diagnostics/diagnosticreport.h"
#include "diagnostics/networksilenceexplainer.h"
#include "logging/buildinfo.h"
#include "pipeline/media/pipelinehelper.h"
#include "pipeline/pipelinemanager.h"
#include "pipeline/srtp/srtpdecryption.h"
#include "pipeline/srtp/srtpkeyring.h"

#include <QClipboard>
#include <QDebug>
#include <QGuiApplication>

namespace {
QString keyServiceText(const SrtpKeyring &keyring)
{
    // An empty text stands for no key service named.
    if (!keyring.serviceNamed())
        return {};
    const QDateTime fetched = keyring.lastFetched();
    QString text = keyring.serviceAddress()
                   + (fetched.isValid() ? QStringLiteral(", key document last fetched ") + fetched.toString(Qt::ISODate)
                                        : QStringLiteral(", no key document fetched yet"));
    // The cause of a failure is added to the fetch time rather than replacing it, so a service
    // that answered earlier and is now out of reach shows both.
    const QString unreachable = keyring.unreachableCause();
    if (!unreachable.isEmpty())
        text += QStringLiteral(" (") + unreachable + QLatin1Char(')');
    return text;
}
} // namespace

DiagnosticsReporter::DiagnosticsReporter(const PipelineManager *manager, const NetworkSilenceExplainer *explainer)
    : m_manager(manager), m_explainer(explainer)
{
}

QString DiagnosticsReporter::report() const
{
    ReportInput input;
    input.time = QDateTime::currentDateTimeUtc();
    input.version = BuildInfo::versionText() + QLatin1Char(' ') + QString::fromLatin1(BuildInfo::buildId).trimmed();
    input.status = m_manager->statusText();
    const PipelineHelper *helper = m_manager->helper();
    const bool unicast = m_manager->playsUnicast();
    const QList<Endpoint> &endpoints = m_manager->endpoints();
    const int current = m_manager->currentIndex();
    // A unicast stream counts as running even without a helper.
    const bool running = helper || unicast;
    // A status line means that there is no picture yet, so an empty one is what tells playing from
    // trying.
    const bool playing = running && input.status.isEmpty();
    for (int i = 0; i < endpoints.size(); ++i) {
        const Endpoint &endpoint = endpoints.at(i);
        const QString place = endpointAddress(endpoint);
        // The explainer files its causes under endpointAddress, so the lookup must use the same
        // key; an endpoint without a recorded cause gets an empty text.
        ReportEndpoint entry{endpointUrl(endpoint), {}, m_explainer->causes().value(place),
                             !isUnicastEndpoint(endpoint)
                                 && SrtpDecryption::isEncrypted(endpoint.paths, streamKind(endpoint.kind).rtpSessions > 1)};
        if (i == current && running)
            entry.state = playing ? QStringLiteral("playing") : QStringLiteral("current, no picture yet");
        else
            entry.state = entry.cause.isEmpty() ? QStringLiteral("standing by") : QStringLiteral("silent when last tried");
        input.endpoints << entry;
    }
    // The text for what plays reuses the URL already written into the endpoint's entry, so it must
    // follow the loop. An index outside the list while something runs is told as the test pattern.
    const QString kind = unicast ? QStringLiteral("unicast stream ") : QStringLiteral("multicast stream ");
    if (!running)
        input.playing = QStringLiteral("nothing");
    else if (current >= 0 && current < endpoints.size())
        input.playing = (playing ? kind : QStringLiteral("no picture yet, trying ")) + input.endpoints.at(current).url;
    else
        input.playing = QStringLiteral("test pattern");
    if (m_manager->multicastListener().isListening())
        input.playing += QStringLiteral(", listening for multicast");
    if (helper)
        input.statistics = helper->latestStatistics().summary();
    input.keyService = keyServiceText(srtpKeyring());
    input.network = takeNetworkSnapshot();
    return diagnosticReport(input);
}

void DiagnosticsReporter::copyReport()
{
    const QString text = report();
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(text);
    // A line of its own for each of the report's lines, which the log keeps whole: a message's
    // text is cut at the log's bound, and the report may be longer.
    qInfo().noquote() << "Diagnostics report copied to the clipboard:";
    for (const QString &line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        qInfo().noquote() << "  " + line;
}
