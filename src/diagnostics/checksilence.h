#pragma once

#include "diagnostics/checkplan.h"
#include "diagnostics/networksilenceexplainer.h"

// The readiness check's one way into the explanation of silence (NetworkSilenceExplainer), which
// playback uses too: a target counts as an any-source endpoint of its group and port, whose
// receiving interface the explainer finds from the membership its socket made; a named interface
// that is missing, down or without an address is that cause (silencecause.h); of any other named
// interface than the one that joined first, nothing more is told. GUI thread.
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
    static HostPortSettings asEndpoint(const CheckTarget &target);
    NetworkSilenceExplainer m_explainer;
};
