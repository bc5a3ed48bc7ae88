/*
 * Maps an endpoint's kind to the helper that builds its pipeline: an FEC endpoint gets a
 * UlpFecHelper with the logger and webinar id, and the passthrough helper gets neither.
 */
#include "pipeline/helperfactory.h"

#include "pipeline/passthroughhelper.h"
#include "pipeline/sourcetimeouts.h"
#include "pipeline/ulpfechelper.h"

#include <QDebug>

std::unique_ptr<PipelineHelper> makeStreamHelper(const Endpoint &endpoint, JsonLogger *jsonLogger,
                                                 const QString &webinarId)
{
    if (endpoint.kind == EndpointKind::Fec) {
        qDebug() << "Creating ULP FEC pipeline" << endpointAddress(endpoint) << " timeout "
                 << wholeSeconds(endpoint.timeoutSeconds);
        return std::make_unique<UlpFecHelper>(endpoint, fecTimeoutNs(endpoint), jsonLogger,
                                              webinarId, 0.0, 0.0);
    }
    // The kind is not checked here, so one added to EndpointKind later also lands on passthrough.
    const QString timeout = passthroughTimeoutText();
    qDebug() << "Creating passthrough pipeline";
    return std::make_unique<PassthroughHelper>(endpoint, timeout);
}
