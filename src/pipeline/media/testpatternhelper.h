#pragma once

#include "pipeline/media/pipelinehelper.h"

class QTimer;

// Helper that plays a local "snow" picture and a test tone when no stream endpoint is usable,
// and simulates statistics every 4 s. Builds in the constructor. GUI thread only.
class TestPatternHelper : public PipelineHelper {
    Q_OBJECT
public:
    TestPatternHelper();
    ~TestPatternHelper() override;

    bool isReady() override { return true; }
    GstElement *pipeline() override;
    void prepare() override {}

private:
    void simulateStatistics();

    QTimer *m_statisticsTimer = nullptr; // child of this helper
};
