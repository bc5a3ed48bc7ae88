#pragma once

#include "pipeline/media/pipelinehelper.h"

// Helper that plays a local "snow" picture and a test tone when no stream endpoint is usable.
// Builds in the constructor. GUI thread only.
class TestPatternHelper : public PipelineHelper {
    Q_OBJECT
public:
    TestPatternHelper();
    ~TestPatternHelper() override;

    GstElement *pipeline() override;
};
