#include "pipeline/network/boundedhttpsource.h"

#include "logging/displayurl.h"

#include "pipeline/gst/gstowners.h"
#include "pipeline/network/unicastbodycheck.h"

#include <QDebug>
#include <QUrl>
#include <atomic>
#include <mutex>

//   +-------------------- orvexhttpsrc (a bin, URI handler for http and https) ---+
//   | souphttpsrc "http" --src--> [probe: UnicastBodyCheck] --> ghost pad "src" -----> downstream
//   +------------------------------------------------------------------------------+
//
// The probe sees every body from its first byte; past a limit it posts the element's error with
// the reason, stops the download with a flow error and tells the refusal receiver. The errors
// that the stopped download makes souphttpsrc post after that are dropped: the reason is the
// element's own.

namespace {
std::mutex receiverLock;
HttpRefusalReceiver::Receive *currentReceiver = nullptr; // under receiverLock

void tellRefusal(const QString &reason)
{
    const std::lock_guard<std::mutex> lock(receiverLock);
    if (currentReceiver)
        (*currentReceiver)(reason);
}

std::int64_t steadyNowMs()
{
    return g_get_monotonic_time() / 1000;
}
} // namespace

HttpRefusalReceiver::HttpRefusalReceiver(Receive receive) : m_receive(std::move(receive))
{
    const std::lock_guard<std::mutex> lock(receiverLock);
    currentReceiver = &m_receive;
}

HttpRefusalReceiver::~HttpRefusalReceiver()
{
    const std::lock_guard<std::mutex> lock(receiverLock);
    if (currentReceiver == &m_receive)
        currentReceiver = nullptr;
}

G_BEGIN_DECLS
#define ORVEX_TYPE_HTTP_SRC (orvex_http_src_get_type())
G_DECLARE_FINAL_TYPE(OrvexHttpSrc, orvex_http_src, ORVEX, HTTP_SRC, GstBin)
G_END_DECLS

struct _OrvexHttpSrc {
    GstBin parent;
    GstElement *http;         // souphttpsrc, owned by the bin; null when it is not installed
    UnicastBodyCheck *check;  // the probe's, on the download's streaming thread; reset under the object lock
    QString *place;           // the server as shown, under the object lock
    PadProbe *bodyProbe;      // on souphttpsrc's pad
    std::atomic<bool> refused;
};

static void orvex_http_src_uri_handler_init(gpointer iface, gpointer);

G_DEFINE_TYPE_WITH_CODE(OrvexHttpSrc, orvex_http_src, GST_TYPE_BIN,
                        G_IMPLEMENT_INTERFACE(GST_TYPE_URI_HANDLER, orvex_http_src_uri_handler_init))

static void orvex_http_src_uri_handler_init(gpointer iface, gpointer)
{
    auto *handler = static_cast<GstURIHandlerInterface *>(iface);
    handler->get_type = [](GType) { return GST_URI_SRC; };
    handler->get_protocols = [](GType) -> const gchar *const * {
        static const gchar *const protocols[] = {"http", "https", nullptr};
        return protocols;
    };
    handler->get_uri = [](GstURIHandler *self) -> gchar * {
        auto *src = ORVEX_HTTP_SRC(self);
        return src->http ? gst_uri_handler_get_uri(GST_URI_HANDLER(src->http)) : nullptr;
    };
    // Any thread, while the element is not streaming (NULL or READY).
    handler->set_uri = [](GstURIHandler *self, const gchar *uri, GError **error) -> gboolean {
        auto *src = ORVEX_HTTP_SRC(self);
        if (!src->http) {
            g_set_error(error, GST_URI_ERROR, GST_URI_ERROR_UNSUPPORTED_PROTOCOL, "souphttpsrc is not installed");
            return FALSE;
        }
        GST_OBJECT_LOCK(src);
        *src->place = displayUrl(QString::fromUtf8(uri));
        GST_OBJECT_UNLOCK(src);
        return gst_uri_handler_set_uri(GST_URI_HANDLER(src->http), uri, error);
    };
}

static void refuse(OrvexHttpSrc *src, const QString &reason)
{
    src->refused = true;
    qWarning() << "Refusing what the unicast server sends:" << reason;
    GST_ELEMENT_ERROR(src, RESOURCE, READ, ("%s", reason.toUtf8().constData()), (nullptr));
    tellRefusal(reason);
}

// The download's streaming thread; data is the element.
static GstPadProbeReturn body_probe_cb(GstPad *, GstPadProbeInfo *info, gpointer data)
{
    auto *src = ORVEX_HTTP_SRC(data);
    GST_OBJECT_LOCK(src);
    const QString place = *src->place;
    GST_OBJECT_UNLOCK(src);
    if (GstEvent *event = GST_PAD_PROBE_INFO_EVENT(info); event && (info->type & GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM)) {
        if (GST_EVENT_TYPE(event) == GST_EVENT_SEGMENT) {
            // A new request (a new address, or a range of the same one): a new body.
            src->check->begin(steadyNowMs());
            src->refused = false;
        } else if (GST_EVENT_TYPE(event) == GST_EVENT_EOS && !src->refused) {
            const QString refusal = src->check->finish(place);
            if (!refusal.isEmpty()) {
                refuse(src, refusal);
                return GST_PAD_PROBE_DROP;
            }
        }
        return GST_PAD_PROBE_OK;
    }
    GstBuffer *buffer = GST_PAD_PROBE_INFO_BUFFER(info);
    if (!buffer)
        return GST_PAD_PROBE_OK;
    QString refusal;
    if (src->refused) {
        refusal = QStringLiteral("refused");
    } else {
        GstMapInfo map;
        if (gst_buffer_map(buffer, &map, GST_MAP_READ)) {
            refusal = src->check->feed(reinterpret_cast<const char *>(map.data), map.size, steadyNowMs(), place);
            gst_buffer_unmap(buffer, &map);
        }
        if (!refusal.isEmpty())
            refuse(src, refusal);
    }
    if (refusal.isEmpty())
        return GST_PAD_PROBE_OK;
    gst_buffer_unref(buffer);
    GST_PAD_PROBE_INFO_DATA(info) = nullptr;
    GST_PAD_PROBE_INFO_FLOW_RETURN(info) = GST_FLOW_ERROR;
    return GST_PAD_PROBE_HANDLED;
}

static void orvex_http_src_init(OrvexHttpSrc *src)
{
    src->check = new UnicastBodyCheck;
    src->place = new QString;
    src->bodyProbe = new PadProbe;
    new (&src->refused) std::atomic<bool>(false);
    src->http = gst_element_factory_make("souphttpsrc", "http");
    if (!src->http)
        return;
    g_object_set(src->http, "timeout", guint(UnicastBodyCheck::silenceLimitSeconds), nullptr);
    gst_bin_add(GST_BIN(src), src->http);
    const GstPadPtr inner(gst_element_get_static_pad(src->http, "src"));
    *src->bodyProbe = addPadProbe(inner.get(),
                                  GstPadProbeType(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM),
                                  body_probe_cb, src);
    GstPad *ghost = gst_ghost_pad_new("src", inner.get());
    gst_element_add_pad(GST_ELEMENT(src), ghost);
}

static void orvex_http_src_finalize(GObject *object)
{
    auto *src = ORVEX_HTTP_SRC(object);
    delete src->bodyProbe;
    delete src->check;
    delete src->place;
    G_OBJECT_CLASS(orvex_http_src_parent_class)->finalize(object);
}

// After a refusal, the errors of the stopped download say nothing more than the refusal did.
static void orvex_http_src_handle_message(GstBin *bin, GstMessage *message)
{
    if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR && ORVEX_HTTP_SRC(bin)->refused) {
        gst_message_unref(message);
        return;
    }
    GST_BIN_CLASS(orvex_http_src_parent_class)->handle_message(bin, message);
}

static void orvex_http_src_class_init(OrvexHttpSrcClass *klass)
{
    G_OBJECT_CLASS(klass)->finalize = orvex_http_src_finalize;
    GST_BIN_CLASS(klass)->handle_message = orvex_http_src_handle_message;
    static GstStaticPadTemplate srcTemplate = GST_STATIC_PAD_TEMPLATE("src", GST_PAD_SRC, GST_PAD_ALWAYS, GST_STATIC_CAPS_ANY);
    gst_element_class_add_static_pad_template(GST_ELEMENT_CLASS(klass), &srcTemplate);
    gst_element_class_set_static_metadata(GST_ELEMENT_CLASS(klass), "Bounded HTTP source", "Source/Network",
                                          "souphttpsrc with limits on what a server may send",
                                          "Orvex");
}

void installBoundedHttpSource()
{
    static const bool installed = [] {
        for (const char *name : {"hlsdemux2", "dashdemux2", "mssdemux2"}) {
            const std::unique_ptr<GstPluginFeature, GstObjectDeleter> feature(
                gst_registry_lookup_feature(gst_registry_get(), name));
            if (feature)
                gst_plugin_feature_set_rank(feature.get(), GST_RANK_NONE);
        }
        return gst_element_register(nullptr, "orvexhttpsrc", GST_RANK_PRIMARY + 100, ORVEX_TYPE_HTTP_SRC) == TRUE;
    }();
    if (!installed)
        qWarning() << "The bounded HTTP source cannot be installed";
}
