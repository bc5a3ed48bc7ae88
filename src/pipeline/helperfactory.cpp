#include "pipeline/helperfactory.h"

#include "pipeline/passthroughhelper.h"
#include "pipeline/sourcetimeouts.h"
#include "pipeline/ulpfechelper.h"

#include <QDebug>

std::unique_ptr<PipelineHelper> makeStreamHelper(const HostPortSettings &endpoint, JsonLogger *jsonLogger,
                                                 const QString &webinarId)
{
    if (endpoint.protocol == QLatin1String("fec")) {
        qDebug() << "Creating ULP FEC pipeline" << endpoint.host << ":" << endpoint.port << " timeout "
                 << wholeSeconds(endpoint.timeoutSeconds);
        return std::make_unique<UlpFecHelper>(endpoint.host, endpoint.port, fecTimeoutNs(endpoint), jsonLogger,
                                              webinarId, 0.0, 0.0);
    }
    const QString timeout = passthroughTimeoutText();
    qDebug() << "Creating passthrough pipeline";
    return std::make_unique<PassthroughHelper>(endpoint.host, endpoint.port, timeout);
}
