#include "pipeline/media/helperfactory.h"

#include "pipeline/media/passthroughhelper.h"
#include "pipeline/network/sourcetimeouts.h"
#include "pipeline/media/ulpfechelper.h"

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
    const QString timeout = passthroughTimeoutText();
    qDebug() << "Creating passthrough pipeline";
    auto helper = std::make_unique<PassthroughHelper>(endpoint, timeout);
    helper->writePerformanceRecords(jsonLogger, webinarId);
    return helper;
}
