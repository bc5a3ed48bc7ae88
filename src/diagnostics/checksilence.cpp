#include "diagnostics/checksilence.h"

#include <QHostAddress>
#include <QNetworkInterface>

namespace {
// The facts of a named interface itself, from which the explanation code draws a cause of the
// machine's set-up (missing, down, without an address); the explainer looks only where the
// system receives the group.
SilenceFacts namedInterfaceFacts(const CheckTarget &target)
{
    SilenceFacts facts;
    facts.group = target.path.group;
    facts.routeToGroup = true;
    facts.interfaceName = target.interfaceName;
    const QNetworkInterface interface = QNetworkInterface::interfaceFromName(target.interfaceName);
    facts.interfaceExists = interface.isValid();
    facts.interfaceUp = interface.flags().testFlag(QNetworkInterface::IsUp);
    facts.interfaceRunning = interface.flags().testFlag(QNetworkInterface::IsRunning);
    facts.interfaceLoopback = interface.flags().testFlag(QNetworkInterface::IsLoopBack);
    facts.interfaceHasAddress = !interface.addressEntries().isEmpty();
    return facts;
}
} // namespace

HostPortSettings CheckSilence::asEndpoint(const CheckTarget &target)
{
    return HostPortSettings{target.path.group, target.path.port, 5.0, QStringLiteral("rtp")};
}

void CheckSilence::waitingFor(const CheckTarget &target)
{
    m_explainer.waitingFor(asEndpoint(target));
}

QString CheckSilence::whySilent(const CheckTarget &target, bool joinFailed)
{
    if (!target.interfaceName.isEmpty()) {
        const SilenceFacts facts = namedInterfaceFacts(target);
        const SilenceCause cause = silenceCause(facts);
        if (isSetupCause(cause))
            return silenceCauseText(cause, facts).english();
        // The explainer looks where the group's first membership is; of another interface it
        // would tell the wrong story.
        const HostPortSettings endpoint = asEndpoint(target);
        if (NetworkSilenceExplainer::receivingInterface(endpoint, QHostAddress(target.path.group)) != target.interfaceName)
            return QString();
    }
    return m_explainer.whySilent(asEndpoint(target), joinFailed).english();
}

QString CheckSilence::receivingInterface(const CheckTarget &target)
{
    if (!target.interfaceName.isEmpty())
        return target.interfaceName;
    return NetworkSilenceExplainer::receivingInterface(asEndpoint(target), QHostAddress(target.path.group));
}
