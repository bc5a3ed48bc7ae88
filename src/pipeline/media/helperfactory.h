#pragma once

#include "config/endpoint.h"
#include "pipeline/media/pipelinehelper.h"

#include <QString>
#include <memory>

// The helper that receives from a usable endpoint that plays in a pipeline, chosen by its kind
// (config/streamkind.h): each kind has one line in helperfactory.cpp. Null for a kind that has
// none (a unicast endpoint plays in the window's media player). GUI thread.
std::unique_ptr<PipelineHelper> makeStreamHelper(const Endpoint &endpoint, JsonLogger *jsonLogger,
                                                 const QString &webinarId);
