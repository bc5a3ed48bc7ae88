/*
 * Plays the stored transport stream through a pipeline of its own, which pipeline() builds at the
 * first request. The appsrc asks for data on a streaming thread, and feed() answers with a block
 * from the store's segment files, keeping its place in m_point. A gap ends the stream, and the bus
 * handler passes that end, or an error, to the GUI thread as interrupted or failed. Teardown has
 * to stop the feeding thread before the file and the pipeline go, which is why destroyPipeline()
 * keeps a strict order.
 */
#include "pipeline/timeshift/timeshiftplayback.h"

#include "platform/platform.h"

#include <QDebug>
#include <gst/base/gstbasesink.h>

namespace {
// The most one buffer carries; the appsrc's limit of 1048576 bytes holds 16 full ones.
constexpr qint64 readBytes = 64 * 1024;
// Kept short because feed() looks at m_stopping again only after a wait.
constexpr int waitMs = 200;

QString description()
{
    // With block=true a push waits while the queue is full, so the files are read no faster than
    // the sinks play. The audio selector has no input in this text; the demuxer's audio pads
    // appear only once the stream is read.
    return QStringLiteral(
               "appsrc name=timeshiftsource format=bytes is-live=false block=true max-bytes=1048576"
               " ! tsdemux name=demux demux. ! video/x-h264 ! queue ! h264parse"
               " ! orvexdecodebin name=videodecoder ! videoconvert ! glupload ! qmlglsink name=\"glsink\" sync=true"
               " input-selector name=audioselector sync-mode=clock ! audioconvert ! volume name=volume ! ")
           + Platform::audioSinkElement();
}

// Nothing waits for a first buffer to start, and everything plays the start delay late.
void delaySink(GstElement *element)
{
    // A bin that acts as a sink lacks these properties; the real sink inside it is reached through
    // deep-element-added. ts-offset counts nanoseconds, so 500 ms would be 500000000, and the cast
    // gives the variadic call the 64-bit value it expects. The same offset on the sinks keeps
    // picture and sound together.
    if (GST_IS_BASE_SINK(element))
        g_object_set(element, "async", FALSE, "ts-offset", gint64(TimeShiftPlayback::startDelayMs * GST_MSECOND), nullptr);
}
} // namespace

TimeShiftPlayback::TimeShiftPlayback(TimeShiftStore *store, const TimeShiftReadPoint &from, int audioTrack)
    : PipelineHelper({false, false}), m_store(store), m_point(from), m_audioTrack(audioTrack)
{
}

TimeShiftPlayback::~TimeShiftPlayback()
{
    // Done here and not left to the base class, because the callbacks use members that are gone by
    // the time its destructor runs.
    destroyPipeline();
}

GstElement *TimeShiftPlayback::pipeline()
{
    if (m_pipeline)
        return m_pipeline.get();
    GErrorPtr error;
    GstPipelinePtr built = parsePipeline(description(), error);
    // The parser can return a partly built pipeline together with an error; it is dropped, and
    // callers get null.
    if (error) {
        qWarning() << "The time-shift pipeline cannot be built:" << error->message;
        return nullptr;
    }
    m_pipeline = std::move(built);
    // Paced by the monotonic system clock, which the store's times are on too, not by an audio
    // output's own clock.
    const GstClockPtr systemClock(gst_system_clock_obtain());
    gst_pipeline_use_clock(GST_PIPELINE(m_pipeline.get()), systemClock.get());
    GstIteratorPtr sinks(gst_bin_iterate_sinks(GST_BIN(m_pipeline.get())));
    gst_iterator_foreach(
        sinks.get(), [](const GValue *item, gpointer) { delaySink(GST_ELEMENT(g_value_get_object(item))); }, nullptr);
    // Reaches the sinks that bins create later, which the pass over the present sinks cannot find.
    m_sinkAdded = connectSignal(m_pipeline.get(), "deep-element-added", G_CALLBACK(deep_element_added_cb), nullptr);

    const GstElementPtr source(gst_bin_get_by_name(GST_BIN(m_pipeline.get()), "timeshiftsource"));
    GstAppSrcCallbacks callbacks{};
    callbacks.need_data = &TimeShiftPlayback::need_data_cb;
    // The callbacks get a bare pointer to this object, so the pipeline must be stopped before the
    // object goes.
    gst_app_src_set_callbacks(GST_APP_SRC(source.get()), &callbacks, this, nullptr);
    const GstBusPtr bus(gst_element_get_bus(m_pipeline.get()));
    gst_bus_set_sync_handler(bus.get(), &TimeShiftPlayback::bus_sync_cb, this, nullptr);

    m_audioTracks.attach(m_pipeline.get(), [this] {
        // The demuxer's thread: the track is chosen on the GUI thread.
        QMetaObject::invokeMethod(this, [this] { selectAudioTrack(m_audioTrack); }, Qt::QueuedConnection);
    });
    return m_pipeline.get();
}

void TimeShiftPlayback::destroyPipeline()
{
    if (!m_pipeline)
        return;
    // Set before the state change, which waits for the streaming threads: feed() could otherwise
    // loop in its wait for more data and never let them end.
    m_stopping = true;
    m_videoSink.reset();
    gst_element_set_state(m_pipeline.get(), GST_STATE_NULL);
    const GstBusPtr bus(gst_element_get_bus(m_pipeline.get()));
    gst_bus_set_sync_handler(bus.get(), nullptr, nullptr, nullptr);
    m_sinkAdded.reset();
    m_pipeline.reset();
    // feed() uses the file on its own thread, so it is closed here only after that thread has
    // stopped.
    closeFile();
}

void TimeShiftPlayback::selectAudioTrack(int position)
{
    m_audioTrack = position;
    // A negative position means that no track was chosen, and the selection stays as it is.
    if (position >= 0)
        m_audioTracks.select(position);
}

void TimeShiftPlayback::setRunning(bool running)
{
    // Uses m_pipeline and not pipeline(), which would build one just to change its state.
    if (m_pipeline)
        gst_element_set_state(m_pipeline.get(), running ? GST_STATE_PLAYING : GST_STATE_PAUSED);
}

void TimeShiftPlayback::need_data_cb(GstAppSrc *source, guint, gpointer data)
{
    static_cast<TimeShiftPlayback *>(data)->feed(source);
}

void TimeShiftPlayback::deep_element_added_cb(GstBin *, GstBin *, GstElement *element, gpointer)
{
    delaySink(element);
}

// Any thread that posts: only the end and failures matter, and they are handled on the GUI thread.
GstBusSyncReply TimeShiftPlayback::bus_sync_cb(GstBus *, GstMessage *message, gpointer data)
{
    auto *playback = static_cast<TimeShiftPlayback *>(data);
    if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS) {
        // The pipeline posts the end only when its sinks have played what was queued, so the gap
        // is reported once the picture gets there.
        const qint64 resumeAt = playback->m_resumeAtMs.load();
        QMetaObject::invokeMethod(playback, [playback, resumeAt] { emit playback->interrupted(resumeAt); },
                                  Qt::QueuedConnection);
    } else if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
        GError *rawError = nullptr;
        gst_message_parse_error(message, &rawError, nullptr);
        const GErrorPtr error(rawError);
        const QString reason = QString::fromUtf8(error ? error->message : "");
        // The playback is the context of the queued call, so Qt discards the call if the playback
        // is destroyed first.
        QMetaObject::invokeMethod(playback, [playback, reason] { emit playback->failed(reason); }, Qt::QueuedConnection);
    }
    // Every message ends here, so a watch on this bus would receive nothing.
    return GST_BUS_DROP;
}

void TimeShiftPlayback::closeFile()
{
    if (m_file)
        std::fclose(m_file);
    // Null makes feed() open the file again at m_point.offset.
    m_file = nullptr;
}

void TimeShiftPlayback::feed(GstAppSrc *source)
{
    // One call pushes one buffer or ends the stream; the other paths go round again, until
    // m_stopping is set.
    while (!m_stopping) {
        const TimeShiftRing::Next next = m_store->next(m_point.number, m_point.offset);
        switch (next.kind) {
        case TimeShiftRing::Next::Kind::Wait:
            m_store->waitForMore(waitMs);
            continue;
        case TimeShiftRing::Next::Kind::Gap:
        case TimeShiftRing::Next::Kind::Lost:
            // Stored before the end of stream is sent, because the bus handler reads it when that
            // end arrives.
            m_resumeAtMs = next.point.timeMs;
            gst_app_src_end_of_stream(source);
            return;
        case TimeShiftRing::Next::Kind::Read:
            break;
        }
        // The open file belongs to the segment just left; the new one is opened below.
        if (next.point.number != m_point.number)
            closeFile();
        m_point.number = next.point.number;
        m_point.offset = next.point.offset;
        if (!m_file) {
            m_file = Platform::openPrivateBinary(m_store->segmentPath(m_point.number), false);
            if (!m_file || std::fseek(m_file, long(m_point.offset), SEEK_SET) != 0) {
                // Dropped between the question and the open: the store says where to go on.
                closeFile();
                m_store->waitForMore(waitMs);
                continue;
            }
        }
        // Never more than the store says is there: of 100000 available bytes 65536 are asked for,
        // of 5000 only those.
        const qint64 wanted = std::min(next.available, readBytes);
        GstBuffer *buffer = gst_buffer_new_allocate(nullptr, gsize(wanted), nullptr);
        GstMapInfo map;
        gst_buffer_map(buffer, &map, GST_MAP_WRITE);
        const size_t read = std::fread(map.data, 1, size_t(wanted), m_file);
        gst_buffer_unmap(buffer, &map);
        // Nothing could be read: the buffer was not handed on and is released here, and the file
        // is opened afresh at the unchanged offset.
        if (read == 0) {
            gst_buffer_unref(buffer);
            closeFile();
            m_store->waitForMore(waitMs);
            continue;
        }
        // A short read shrinks the buffer to the bytes that came, and the offset moves by the same
        // count, so the next call goes on without a hole or a repeat.
        gst_buffer_set_size(buffer, gssize(read));
        m_point.offset += qint64(read);
        gst_app_src_push_buffer(source, buffer); // takes the buffer
        return;
    }
}
