/*
 * Wraps each check target in a one-path endpoint, the form the shared explainer takes. waitingFor
 * and whySilent build that endpoint afresh from the target, so both need the same target for the
 * explainer to see equal endpoints.
 */
#include "diagnostics/checksilence.h"

Endpoint CheckSilence::asEndpoint(const CheckTarget &target)
{
    Endpoint endpoint;
    endpoint.kind = EndpointKind::Transport;
    endpoint.protocol = QStringLiteral("rtp");
    endpoint.paths = {target.path};
    if (!target.interfaceName.isEmpty())
        endpoint.interfaces = QStringList{target.interfaceName};
    return endpoint;
}

void CheckSilence::waitingFor(const CheckTarget &target)
{
    m_explainer.waitingFor(asEndpoint(target));
}

QString CheckSilence::whySilent(const CheckTarget &target, bool joinFailed)
{
    return m_explainer.whySilent(asEndpoint(target), joinFailed).english();
}

QString CheckSilence::receivingInterface(const CheckTarget &target)
{
    const QStringList interfaces = NetworkSilenceExplainer::receivingInterfaces(asEndpoint(target), target.path);
    // Just the first interface is reported, or an empty string when there is none.
    return interfaces.isEmpty() ? QString() : interfaces.front();
}
