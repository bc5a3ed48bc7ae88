#pragma once

// What the FEC pipeline builder's tests share: the GStreamer and Qt logs captured, a tracer that
// sees every element made, and ways to walk the built pipeline.
#include "endpointvalues.h"
#include "hiddenfeature.h"
#include "pipeline/gst/gstowners.h"
#include "pipeline/media/rtpfecclient.h"

#include <QMutex>
#include <QStringList>
#include <QtTest>
#include <gst/audio/streamvolume.h>

namespace {

// GStreamer debug-log lines of the default category, as "LEVEL function: message".
QMutex gstLogMutex;
QStringList gstLog;

[[maybe_unused]] void captureGstLog(GstDebugCategory *category, GstDebugLevel level, const gchar *, const gchar *function, gint,
                   GObject *, GstDebugMessage *message, gpointer)
{
    if (category != GST_CAT_DEFAULT)
        return;
    QMutexLocker lock(&gstLogMutex);
    gstLog << QStringLiteral("%1 %2: %3")
                  .arg(QLatin1String(gst_debug_level_get_name(level)).trimmed(), QLatin1String(function),
                       QString::fromUtf8(gst_debug_message_get(message)));
}

[[maybe_unused]] QStringList takeGstLog()
{
    QMutexLocker lock(&gstLogMutex);
    return std::exchange(gstLog, {});
}

// Qt messages, for the builder's debug messages.
QStringList qtLog;
[[maybe_unused]] void captureQtLog(QtMsgType, const QMessageLogContext &, const QString &message)
{
    qtLog << message;
}

// A tracer that sees every element made, so a test can tell what a build created and whether
// all of it was released again.
struct CreationTracer {
    GstTracer parent;
};
struct CreationTracerClass {
    GstTracerClass parentClass;
};
G_DEFINE_TYPE(CreationTracer, creation_tracer, GST_TYPE_TRACER)
void creation_tracer_class_init(CreationTracerClass *) {}
void creation_tracer_init(CreationTracer *) {}

QStringList madeFactories;
int aliveElements = 0;

[[maybe_unused]] void elementFinalized(gpointer, GObject *)
{
    --aliveElements;
}

[[maybe_unused]] void onElementNew(GObject *, GstClockTime, GstElement *element)
{
    if (GstElementFactory *factory = gst_element_get_factory(element))
        madeFactories << QString::fromUtf8(gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(factory)));
    ++aliveElements;
    g_object_weak_ref(G_OBJECT(element), elementFinalized, nullptr);
}

[[maybe_unused]] QStringList factoryNames(const QList<GstElement *> &elements)
{
    QStringList names;
    for (GstElement *element : elements)
        names << QString::fromUtf8(gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(gst_element_get_factory(element))));
    return names;
}

// The pipeline's direct children in the order they were added.
[[maybe_unused]] QList<GstElement *> childrenInAddOrder(GstElement *pipeline)
{
    QList<GstElement *> children;
    for (GList *item = GST_BIN_CHILDREN(GST_BIN(pipeline)); item; item = item->next)
        children.prepend(GST_ELEMENT(item->data));
    return children;
}

// Follows the links downstream from element's "src" pad to the end of the chain.
[[maybe_unused]] QList<GstElement *> downstreamOf(GstElement *element)
{
    QList<GstElement *> chain;
    for (;;) {
        const GstPadPtr src(gst_element_get_static_pad(element, "src"));
        const GstPadPtr peer(src ? gst_pad_get_peer(src.get()) : nullptr);
        if (!peer)
            return chain;
        element = GST_ELEMENT(GST_OBJECT_PARENT(peer.get()));
        chain << element;
    }
}

// The element that feeds rtpbin's request pad padName, and the network source at the head of
// that path.
[[maybe_unused]] GstElement *upstreamSource(GstElement *rtpbin, const char *padName)
{
    GstElement *element = rtpbin;
    const char *pad = padName;
    for (;;) {
        const GstPadPtr sink(gst_element_get_static_pad(element, pad));
        const GstPadPtr peer(sink ? gst_pad_get_peer(sink.get()) : nullptr);
        if (!peer)
            return element;
        element = GST_ELEMENT(GST_OBJECT_PARENT(peer.get()));
        pad = "sink";
    }
}

[[maybe_unused]] GstElementPtr byName(GstElement *pipeline, const char *name)
{
    return GstElementPtr(gst_bin_get_by_name(GST_BIN(pipeline), name));
}

[[maybe_unused]] GstElement *rtpbinOf(GstElement *pipeline)
{
    return childrenInAddOrder(pipeline).value(0);
}


// Each test class's initTestCase and init.
[[maybe_unused]] void startFecClientTests()
{
    gst_init(nullptr, nullptr);
    gst_debug_set_threshold_for_name("default", GST_LEVEL_INFO);
    gst_debug_remove_log_function(gst_debug_log_default);
    gst_debug_add_log_function(captureGstLog, nullptr, nullptr);
    GstTracer *tracer = GST_TRACER(g_object_new(creation_tracer_get_type(), nullptr));
    gst_tracing_register_hook(tracer, "element-new", G_CALLBACK(onElementNew));
}

[[maybe_unused]] void startFecClientTest()
{
    qunsetenv("ORVEX_MULTICAST_INTERFACE");
    takeGstLog();
    qtLog.clear();
    madeFactories.clear();
}
} // namespace
