#include "pipeline/buswatch.h"

#include "config/streamkind.h"
#include "pipeline/gst/gstowners.h"
#include "logging/repeatedwarnings.h"

#include <QDebug>
#include <atomic>
#include <cstring>

namespace {
constexpr int longestReason = 120;
// How far behind the stream a pipeline shows its frames once its sink has had to drop late ones:
// about what the stock demuxer and jitter buffer settings give.
constexpr GstClockTime lateFramesLatency = GST_SECOND;
// How often the watch's thread looks for summaries of repeated warnings that are due.
constexpr guint summaryCheckMs = 250;

// The source's name as the bus messages report it.
const char *sourceName(GstMessage *message)
{
    GstObject *source = GST_MESSAGE_SRC(message);
    return source && GST_OBJECT_NAME(source) ? GST_OBJECT_NAME(source) : "(NULL)";
}

// An error or warning message taken apart.
struct Report {
    GErrorPtr error;
    GCharPtr debug;
    GCharPtr path;
};

Report readReport(GstMessage *message, void (*parse)(GstMessage *, GError **, gchar **))
{
    GError *error = nullptr;
    gchar *debug = nullptr;
    parse(message, &error, &debug);
    GstObject *source = GST_MESSAGE_SRC(message);
    return Report{GErrorPtr(error), GCharPtr(debug), GCharPtr(source ? gst_object_get_path_string(source) : nullptr)};
}

const char *errorText(const Report &report)
{
    return report.error ? report.error->message : "";
}

void logDebugInfo(const Report &report)
{
    if (report.debug)
        qCritical() << "Additional debug info: " << report.debug.get();
}

// Whether a warning is a sink's "A lot of buffers are being dropped": frames reach it after their
// time, because this machine decodes too slowly for the pipeline's latency.
bool reportsLateFrames(const Report &report)
{
    return report.error && report.error->domain == GST_CORE_ERROR && report.error->code == GST_CORE_ERROR_CLOCK;
}

// GLib main-loop thread: lets every frame of the message's pipeline wait longer, once. The message
// holds its source, and so the pipeline; only the current one (`pipeline`) is changed.
void allowLateFrames(GstMessage *message, const void *pipeline)
{
    GstElementPtr top(GST_ELEMENT(gst_object_ref(GST_MESSAGE_SRC(message))));
    while (GstObject *parent = gst_object_get_parent(GST_OBJECT(top.get())))
        top.reset(GST_ELEMENT(parent));
    if (static_cast<const void *>(top.get()) != pipeline || !GST_IS_PIPELINE(top.get()))
        return;
    GstPipeline *current = GST_PIPELINE(top.get());
    const GstClockTime configured = gst_pipeline_get_latency(current);
    if (GST_CLOCK_TIME_IS_VALID(configured) && configured >= lateFramesLatency)
        return;
    qWarning() << "Frames arrive too late to be shown: showing them" << lateFramesLatency / GST_MSECOND
               << "ms behind the stream";
    gst_pipeline_set_latency(current, lateFramesLatency);
}

// The repeat decisions on one bus's warnings, shared by the bus's sync handler (whichever thread
// posts), the summary check (the watch's GLib thread) and the watch's end (GUI thread), each
// holding mutex. Kept alive by each of them, as GStreamer and GLib may still be calling one of
// the first two while the watch goes.
struct WarningFilter {
    std::mutex mutex;
    RepeatedWarnings warnings;
};
using SharedWarningFilter = std::shared_ptr<WarningFilter>;

// The reference that one of them holds. GStreamer and GLib hand it to their threads under locks of
// their own, futexes that ThreadSanitizer cannot see; the release when it is made and the acquire
// wherever it is used or dropped show the sanitizer that hand-over.
class FilterReference
{
public:
    explicit FilterReference(SharedWarningFilter filter) : m_filter(std::move(filter))
    {
        m_handedOver.store(true, std::memory_order_release);
    }
    ~FilterReference() { (void)m_handedOver.load(std::memory_order_acquire); }
    FilterReference(const FilterReference &) = delete;
    FilterReference &operator=(const FilterReference &) = delete;

    WarningFilter &filter() const
    {
        (void)m_handedOver.load(std::memory_order_acquire);
        return *m_filter;
    }

private:
    const SharedWarningFilter m_filter;
    std::atomic<bool> m_handedOver{false};
};

gpointer newFilterReference(const SharedWarningFilter &filter)
{
    return new FilterReference(filter);
}

void releaseFilter(gpointer reference)
{
    delete static_cast<FilterReference *>(reference);
}

WarningFilter &referencedFilter(gpointer reference)
{
    return static_cast<const FilterReference *>(reference)->filter();
}

std::int64_t monotonicMs()
{
    return g_get_monotonic_time() / 1000;
}

// The warning's kind: its element, its words and the first line of its debug text, which names
// the place in the element's code.
RepeatedWarnings::Warning warningKind(const Report &report)
{
    const char *debug = report.debug ? report.debug.get() : "";
    const char *firstLineEnd = std::strchr(debug, '\n');
    return {report.path ? report.path.get() : "", errorText(report),
            firstLineEnd ? std::string(debug, firstLineEnd) : std::string(debug)};
}

// The bus's sync handler, run on the thread that posts, mostly a streaming thread: only counts and
// drops. A repeated warning goes no further than here, so a flood of them never queues up on the
// bus; every other message passes.
GstBusSyncReply dropRepeatedWarnings(GstBus *, GstMessage *message, gpointer data)
{
    if (GST_MESSAGE_TYPE(message) != GST_MESSAGE_WARNING)
        return GST_BUS_PASS;
    const RepeatedWarnings::Warning warning = warningKind(readReport(message, gst_message_parse_warning));
    WarningFilter &filter = referencedFilter(data);
    bool write = false;
    {
        std::lock_guard<std::mutex> lock(filter.mutex);
        write = filter.warnings.shouldWrite(warning, monotonicMs());
    }
    if (write)
        return GST_BUS_PASS;
    gst_message_unref(message);
    return GST_BUS_DROP;
}

// Any thread, no lock: one line for each summary, the element's as its first warning was written.
void writeSummaries(const std::vector<RepeatedWarnings::Summary> &summaries)
{
    for (const RepeatedWarnings::Summary &summary : summaries) {
        const std::string repeated = repeatedText(summary.repeats);
        if (summary.otherKinds)
            qWarning() << "Warnings of other kinds from the pipeline" << repeated.c_str();
        else
            qWarning() << "WARNING from element " << summary.warning.source.c_str() << ": "
                       << summary.warning.message.c_str() << repeated.c_str();
    }
}

// The watch's GLib thread, a few times a second.
gboolean writeDueSummaries(gpointer data)
{
    WarningFilter &filter = referencedFilter(data);
    std::vector<RepeatedWarnings::Summary> summaries;
    {
        std::lock_guard<std::mutex> lock(filter.mutex);
        summaries = filter.warnings.due(monotonicMs());
    }
    writeSummaries(summaries);
    return G_SOURCE_CONTINUE;
}

// What a person can read of an error: the element's own words on the last line of the debug
// text ("could not add membership: ..."), else the error's message; long ones cut short.
QString shortReason(const Report &report)
{
    const QString debug = QString::fromUtf8(report.debug.get()).trimmed();
    const int lineStart = debug.lastIndexOf(QLatin1Char('\n'));
    QString reason = lineStart >= 0 ? debug.mid(lineStart + 1).trimmed() : QString();
    if (reason.isEmpty())
        reason = QString::fromUtf8(errorText(report)).trimmed();
    if (reason.isEmpty())
        reason = QStringLiteral("the stream failed");
    if (reason.size() > longestReason)
        reason = reason.left(longestReason - 1) + QChar(0x2026);
    return reason;
}
} // namespace

namespace {
// A source on a bus's poll descriptor, as GStreamer's own bus watch is, that leaves taking each
// message off the bus, and releasing it, to the watch. GLib runs its functions on the thread of
// the context it is attached to; created, destroyed and released on the GUI thread, finalised by
// whichever of the two lets it go last (it holds the bus, which outlives every pipeline).
struct BusSource {
    GSource source;
    GPollFD poll;
    GstBus *bus;
    BusWatch *watch;
};

gboolean bus_source_prepare(GSource *, gint *timeoutMs)
{
    *timeoutMs = -1;
    return FALSE;
}

gboolean bus_source_check(GSource *source)
{
    return (reinterpret_cast<BusSource *>(source)->poll.revents & (G_IO_IN | G_IO_HUP | G_IO_ERR)) != 0;
}

gboolean bus_source_dispatch(GSource *source, GSourceFunc, gpointer)
{
    BusSource *busSource = reinterpret_cast<BusSource *>(source);
    return busSource->watch->dispatch(busSource->bus);
}

void bus_source_finalize(GSource *source)
{
    gst_object_unref(reinterpret_cast<BusSource *>(source)->bus);
}

GSourceFuncs busSourceFuncs = {bus_source_prepare, bus_source_check, bus_source_dispatch, bus_source_finalize,
                               nullptr, nullptr};

GSource *newBusSource(GstBus *bus, BusWatch *watch)
{
    GSource *source = g_source_new(&busSourceFuncs, sizeof(BusSource));
    g_source_set_name(source, "Orvex bus watch");
    BusSource *busSource = reinterpret_cast<BusSource *>(source);
    busSource->bus = GST_BUS(gst_object_ref(bus));
    busSource->watch = watch;
    gst_bus_get_pollfd(bus, &busSource->poll);
    g_source_add_poll(source, &busSource->poll);
    return source;
}
} // namespace

// The source on one pipeline's bus with the sync handler that drops repeated warnings and the
// check that summarises them, all removed again when the watch goes. Created and destroyed on the
// GUI thread with the watch's lock held.
struct BusWatch::Watch {
    Watch(GstElement *watchedPipeline, quint64 watchedPipelineId, BusWatch *owner, GMainContext *context)
        : pipeline(watchedPipeline),
          pipelineId(watchedPipelineId),
          bus(gst_element_get_bus(watchedPipeline)),
          filter(std::make_shared<WarningFilter>()),
          source(newBusSource(bus.get(), owner)),
          summaryCheck(g_timeout_source_new(summaryCheckMs))
    {
        gst_bus_set_sync_handler(bus.get(), dropRepeatedWarnings, newFilterReference(filter), releaseFilter);
        g_source_attach(source.get(), context);
        g_source_set_callback(summaryCheck.get(), writeDueSummaries, newFilterReference(filter), releaseFilter);
        g_source_attach(summaryCheck.get(), context);
    }
    ~Watch()
    {
        // A sync handler that is running keeps its own reference to the filter.
        gst_bus_set_sync_handler(bus.get(), nullptr, nullptr, nullptr);
    }
    Watch(const Watch &) = delete;
    Watch &operator=(const Watch &) = delete;

    GstElement *const pipeline; // its helper's, which releases it only after the watch has gone
    const quint64 pipelineId;
    const GstBusPtr bus;
    const SharedWarningFilter filter;
    const GSourcePtr source;
    const GSourcePtr summaryCheck;
};

BusWatch::BusWatch(FailureSink failures) : m_failures(std::move(failures))
{
}

BusWatch::~BusWatch()
{
    clear();
}

void BusWatch::watch(GstElement *pipeline, quint64 pipelineId)
{
    clear();
    // Added under the lock, so handle() never sees the new bus before the watch is current.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_watch = std::make_unique<Watch>(pipeline, pipelineId, this, m_context);
}

void BusWatch::clear()
{
    SharedWarningFilter filter;
    {
        // Once the watch is gone (and a message being handled has been released with the lock),
        // nothing on the GLib thread holds or reaches its pipeline; facts it posted are stale.
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_watch)
            filter = m_watch->filter;
        m_watch.reset();
    }
    if (!filter)
        return;
    std::vector<RepeatedWarnings::Summary> summaries;
    {
        std::lock_guard<std::mutex> lock(filter->mutex);
        summaries = filter->warnings.finish();
    }
    writeSummaries(summaries);
}

bool BusWatch::isWatched(GstBus *bus) const
{
    // The bus of a pipeline that has gone: its watch is removed or going.
    return m_watch && m_watch->bus.get() == bus;
}

gboolean BusWatch::handle(GstBus *bus, GstMessage *message)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!isWatched(bus))
        return FALSE;
    handleWatched(message);
    return TRUE;
}

gboolean BusWatch::dispatch(GstBus *bus)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!isWatched(bus))
        return G_SOURCE_REMOVE;
    // Taken off the bus and released under the lock, like every reference made while handling it.
    if (const GstMessagePtr message{gst_bus_pop(bus)})
        handleWatched(message.get());
    return G_SOURCE_CONTINUE;
}

void BusWatch::handleWatched(GstMessage *message)
{
    const void *pipeline = m_watch->pipeline;
    const quint64 pipelineId = m_watch->pipelineId;
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_ERROR: {
        const Report report = readReport(message, gst_message_parse_error);
        qCritical() << "ERROR from element " << report.path.get() << ": " << errorText(report);
        logDebugInfo(report);
        m_failures(pipelineId, FailureKind::Error, shortReason(report));
        break;
    }
    case GST_MESSAGE_WARNING: {
        const Report report = readReport(message, gst_message_parse_warning);
        qWarning() << "WARNING from element " << report.path.get() << ": " << errorText(report);
        logDebugInfo(report);
        if (reportsLateFrames(report))
            allowLateFrames(message, pipeline);
        break;
    }
    case GST_MESSAGE_LATENCY:
        // An element holds its data for another time now (a decoder bin that changed decoder, a
        // jitter buffer): the pipeline asks all of them again. The watched pipeline is its
        // helper's as long as the lock is held.
        gst_bin_recalculate_latency(GST_BIN(m_watch->pipeline));
        break;
    case GST_MESSAGE_STATE_CHANGED:
        if (static_cast<const void *>(GST_MESSAGE_SRC(message)) == pipeline) {
            GstState oldState = GST_STATE_VOID_PENDING;
            GstState newState = GST_STATE_VOID_PENDING;
            gst_message_parse_state_changed(message, &oldState, &newState, nullptr);
            qDebug() << "busCallback(): got STATE_CHANGED " << gst_element_state_get_name(oldState) << "-"
                     << gst_element_state_get_name(newState) << " from " << sourceName(message);
        }
        break;
    case GST_MESSAGE_ELEMENT: {
        const char *name = sourceName(message);
        if (isTimingOutSource(name)) {
            qDebug() << "busCallback() - element " << name << " timed out. Try failover...";
            m_failures(pipelineId, FailureKind::Timeout, QString());
        }
        break;
    }
    default:
        break;
    }
}
