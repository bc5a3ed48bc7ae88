#pragma once

// What the pipeline manager's tests share: real, tiny pipelines in place of the network's, the
// window's video element, the bus served by the test itself or a GLib loop thread.
#include "endpointvalues.h"
#include "orvexapptestmain.h"

#include "app/glibmainloop.h"
#include "capturedmessages.h"
#include "pipeline/gst/gstowners.h"
#include "pipeline/media/pipelinehelper.h"
#include "pipeline/pipelinemanager.h"
#include "ui/videoelement.h"

#include <QSignalSpy>
#include <QThread>

namespace {
// Bus watches are served by a GLib loop thread or by the test itself, as in the program, never by
// Qt's event dispatcher. Set before the application object exists.
const bool qtWithoutGlib = qputenv("QT_NO_GLIB", "1");

OrvexApp *app() { return static_cast<OrvexApp *>(QCoreApplication::instance()); }

// Stands in for the network pipeline: the two source names the bus watch knows, one it does not.
const char *const tinyPipeline =
    "audiotestsrc name=udpvideo ! identity name=udpaudio ! identity name=other ! volume name=volume ! fakesink sync=true";

GstElementPtr element(PipelineManager &manager, const char *name)
{
    return GstElementPtr(gst_bin_get_by_name(GST_BIN(manager.helper()->pipeline()), name));
}

// Runs what is pending on the GLib default context, where the bus watches live, then the Qt
// events that the bus watch posted.
[[maybe_unused]] void dispatchBusMessages()
{
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    QCoreApplication::processEvents();
}

// The window's video element as the main window names it.
[[maybe_unused]] VideoElement *addVideoElement(QObject &window)
{
    auto *videoElement = new VideoElement;
    videoElement->setObjectName(QStringLiteral("videoel"));
    videoElement->setParent(&window);
    return videoElement;
}

void addEndpoints(PipelineManager &manager, int count, const QString &protocol = QStringLiteral("rtp"))
{
    for (int i = 1; i <= count; ++i)
        manager.addHostPortSettings(QStringLiteral("239.1.1.%1").arg(i), 5004, 5.0, protocol);
}

// Each test class's initTestCase and init.
void startManagerTests()
{
    QVERIFY(qtWithoutGlib);
    qputenv("GST_ORVEX_NO_SETUP_ENV_VARS", "1");
}

void startManagerTest()
{
    qputenv("ORVEX_PIPELINE", tinyPipeline);
    qunsetenv("ORVEX_PASSTHROUGH_TIMEOUT_MS");
    app()->m_maximumFailureCount = 0;
    CapturedMessages::start();
}
} // namespace
