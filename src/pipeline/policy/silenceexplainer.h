#pragma once

#include "config/endpoint.h"
#include "logging/usertext.h"

// Tells why a stream endpoint received nothing. The pipeline manager asks it; the answer comes
// from the layer above (diagnostics), whose object main hands to the manager. GUI thread.
class SilenceExplainer {
public:
    virtual ~SilenceExplainer() = default;
    // The endpoint starts waiting for its first packets: its groups are joined now.
    virtual void waitingFor(const Endpoint &endpoint) = 0;
    // The endpoint's stream arrived (its picture shows): a silence from now on is a stream that stopped.
    virtual void heard(const Endpoint &endpoint) = 0;
    // Why the endpoint stayed silent, in a few words; empty when nothing can be told. After a
    // failed start (failedStart) only a fault in the machine's set-up counts as the answer.
    virtual UserText whySilent(const Endpoint &endpoint, bool failedStart) = 0;
};
