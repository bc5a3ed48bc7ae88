#pragma once

#include "config/endpoint.h"
#include "pipeline/media/pipelinehelper.h"

#include <QString>
#include <memory>

class JsonLogger;

// The helper that receives from a usable endpoint, chosen by its protocol: an UlpFecHelper for
// "fec" (its timeout in whole seconds), a PassthroughHelper for any other (the passthrough
// timeout). A new kind of endpoint gets its helper here. GUI thread.
std::unique_ptr<PipelineHelper> makeStreamHelper(const Endpoint &endpoint, JsonLogger *jsonLogger,
                                                 const QString &webinarId);
