#pragma once

#include "config/hostportsettings.h"

#include <QString>

// The texts of the window's status line, as pure functions of what happened.

// The endpoints themselves are written as endpointAddress (config/streampaths.h) writes them.
// While a pipeline for the endpoint starts.
QString connectingText(const HostPortSettings &endpoint);
// When the launch names no stream that a pipeline could play.
QString noStreamText();
// The endpoint failed and the failure limit is reached: nothing more is tried. An empty reason
// means its source timed out; cause, when the machine can tell why the endpoint stayed silent,
// is said in place of the reason.
QString failedText(const HostPortSettings &failed, const QString &reason, const QString &cause);
// The endpoint failed and next, at position (1-based) of count endpoints, is tried.
QString retryingText(const HostPortSettings &failed, const QString &reason, const QString &cause,
                     const HostPortSettings &next, int position, int count);
