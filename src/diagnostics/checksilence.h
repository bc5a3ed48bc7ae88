#pragma once

#include "diagnostics/checkplan.h"
#include "diagnostics/networksilenceexplainer.h"

// The readiness check's one way into the explanation of silence (NetworkSilenceExplainer), which
// playback uses too: a target counts as an any-source (or source-specific) endpoint of its one
// path, joined on its named interface or the system's choice. GUI thread.
class CheckSilence {
public:
    // The target starts listening (its socket has joined, or failed to).
    void waitingFor(const CheckTarget &target);
    // Why the target received nothing; after a failed join only a fault of the machine's set-up
    // counts. Empty when nothing can be told.
    QString whySilent(const CheckTarget &target, bool joinFailed);
    // Where the target's group is received: its named interface, else the system's choice.
    static QString receivingInterface(const CheckTarget &target);

private:
    static Endpoint asEndpoint(const CheckTarget &target);
    NetworkSilenceExplainer m_explainer;
};
