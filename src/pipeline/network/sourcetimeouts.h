#pragma once

#include "config/endpoint.h"

#include <QString>
#include <QtGlobal>

// How long each kind of endpoint's source waits for a packet before it reports a timeout (where
// the kind takes it from, config/streamkind.h), and how often an endpoint that fails at once may
// start again. No GStreamer; any thread.

// Whole seconds of an endpoint's own timeout, truncated toward zero; 0 for anything negative or
// not a number, and small enough that the nanoseconds fit in 64 bits.
quint64 wholeSeconds(double timeoutSeconds);
// The same in nanoseconds, as a "fec" endpoint's video source takes it.
quint64 fecTimeoutNs(const Endpoint &endpoint);
// The timeout of a passthrough source in nanoseconds: ORVEX_PASSTHROUGH_TIMEOUT_MS when set (read
// as atoi reads it; 0 for none), else 5 s, as also for a value that is no number or below zero.
qint64 passthroughTimeoutNs();
// The same as decimal text, as the passthrough helper takes it; says which of the two it is, and
// warns of a value that could not be read.
QString passthroughTimeoutText();

// How long the endpoint's source waits for a packet before it times out (ms), at most 1 h.
qint64 sourceTimeoutMs(const Endpoint &endpoint);
// The same within 1 s to 1 h: endpoints that
// fail at once are started no more often than this.
qint64 restartIntervalMs(const Endpoint &endpoint);
// The same for a pipeline that plays no endpoint of the list (the test pattern).
constexpr qint64 shortestRestartIntervalMs = 1000;
