#pragma once

#include "pipeline/stats/streamstatistics.h"

// What the pipeline manager asks of the application object, which implements it: the failure
// limit that the launches set, and where the helpers' statistics and the notice that the limit is
// reached go. It outlives every helper the manager builds. GUI thread.
class PipelineHost {
public:
    // Failovers allowed before the failure page opens; 0 for no limit.
    virtual int maximumFailureCount() const = 0;
    // The jitter buffers' latency in milliseconds that the launches fixed; 0: chosen from the jitter.
    virtual int fixedLatencyMs() const = 0;
    // Whether the next endpoint of the list is joined in advance (StandbyReceiver).
    virtual bool standby() const = 0;
    virtual void onStatistics(const StreamStatistics &figures) = 0;
    // Opens the failure page; only its first call does anything.
    virtual void openUserActionUrl() = 0;

protected:
    ~PipelineHost() = default;
};
