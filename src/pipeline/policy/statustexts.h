#pragma once

#include "config/endpoint.h"
#include "logging/usertext.h"

#include <QString>

// The texts of the window's status line, as pure functions of what happened: English for the log,
// translated for the window (UserText).

// The endpoints themselves are written as endpointAddress (config/streampaths.h) writes them.
// While a pipeline for the endpoint starts.
UserText connectingText(const Endpoint &endpoint);
// When the launch names no stream that a pipeline could play.
UserText noStreamText();
// The endpoint failed and the failure limit is reached: nothing more is tried. An empty reason
// means its source timed out; cause, when the machine can tell why the endpoint stayed silent,
// is said in place of the reason.
UserText failedText(const Endpoint &failed, const QString &reason, const UserText &cause);
// The endpoint failed and next, at position (1-based) of count endpoints, is tried.
UserText retryingText(const Endpoint &failed, const QString &reason, const UserText &cause,
                     const Endpoint &next, int position, int count);
// On the path (1-based) of the endpoint that plays, packets from another sender are ignored.
UserText strangersText(const Endpoint &endpoint, int path);
// The viewer fell back from multicast to the unicast endpoint, for the fallbacks-th time.
UserText fellBackText(const Endpoint &unicast, int fallbacks);
// The multicast endpoint receives again and the viewer returns to it, for the returns-th time.
UserText multicastBackText(const Endpoint &multicast, int returns);
