/*
 * Looks an endpoint's kind up in a constant table of maker functions and calls the one found.
 */
#include "pipeline/media/helperfactory.h"

#include "pipeline/media/passthroughhelper.h"
#include "pipeline/media/ulpfechelper.h"

#include <map>

namespace {
using HelperMaker = std::unique_ptr<PipelineHelper> (*)(const Endpoint &, const HelperContext &);

// One line for each kind of endpoint that a pipeline receives.
const std::map<EndpointKind, HelperMaker> helperMakers{
    {EndpointKind::Fec, &UlpFecHelper::make},
    {EndpointKind::Transport, &PassthroughHelper::make},
};
} // namespace

std::unique_ptr<PipelineHelper> makeStreamHelper(const Endpoint &endpoint, JsonLogger *jsonLogger,
                                                 const QString &webinarId)
{
    const auto maker = helperMakers.find(endpoint.kind);
    // The context is a temporary that ends with this call, so a maker copies out what it needs, as
    // PassthroughHelper::make does.
    return maker == helperMakers.end() ? nullptr : maker->second(endpoint, HelperContext{jsonLogger, webinarId});
}
