/*
 * Builds a GStreamer pipeline from text, starts and destroys it, and mutes, pauses or sets the
 * volume while it exists. A derived class supplies pipeline(), which play() calls before it sets
 * up sinks and latency and goes to PLAYING. The controls look elements up by name at each call, so
 * a description must keep the names "volume" and "glsink". A mute, volume or pause request made
 * before m_pipeline exists is not remembered.
 */
#include "pipeline/media/pipelinehelper.h"

#include "pipeline/video/decoderbin.h"
#include "pipeline/gst/gstowners.h"
#include "pipeline/audio/soundstreamname.h"
#include "pipeline/video/videosinkpart.h"

#include <QDebug>
#include <gst/audio/streamvolume.h>

namespace {
// The pipeline's element named "volume", child bins included, or null after the critical message.
GstElementPtr findVolumeElement(GstElement *pipeline)
{
    GstElementPtr volume(GST_IS_BIN(pipeline) ? gst_bin_get_by_name(GST_BIN(pipeline), "volume") : nullptr);
    // A right name is not enough: the callers cast the result to GstStreamVolume, so an element
    // without that interface counts as not found.
    if (!volume || !GST_IS_STREAM_VOLUME(volume.get())) {
        qCritical() << "Cannot find volume element named \"volume\" in pipeline!";
        return nullptr;
    }
    return volume;
}
} // namespace

PipelineHelper::PipelineHelper(Messages messages) : m_messages(messages)
{
    qRegisterMetaType<StreamStatistics>();
    connect(&m_statisticsSampler, &StatisticsSampler::sampled, this, &PipelineHelper::statistics);
}

void PipelineHelper::setEndpointPlace(const Endpoint &endpoint, int position, int count)
{
    m_statisticsSampler.setPlace(endpointFigures(endpoint, position, count));
}

void PipelineHelper::setLatency(const LatencyChoice &choice)
{
    m_statisticsSampler.setLatency(choice);
}

void PipelineHelper::destroyPipeline()
{
    if (!m_pipeline)
        return;
    if (m_messages.destroying)
        qDebug() << "Destroying the pipeline";
    // The sink part was made for this pipeline, so it goes first, while the pipeline is still
    // there.
    m_videoSink.reset();
    m_pipeline.reset();
}

bool PipelineHelper::play()
{
    GstElement *built = pipeline();
    if (!built)
        return false;
    if (!m_videoSink)
        m_videoSink = std::make_unique<VideoSinkPart>(built);
    m_soundStreamNames = prepareSoundSinks(built);
    m_statisticsSampler.applyLatency(built);
    if (m_standby) {
        // Joined now as well: the standby socket leaves no packet out before it goes.
        gst_element_set_state(built, GST_STATE_READY);
        // The standby is used up here; a later play() skips this block unless a new one has been
        // set.
        m_headStart = HeadStart(built, m_standby->takePackets());
        m_standby.reset();
    }
    // Only an outright failure is refused. An asynchronous change also returns true, so true does
    // not mean that data flows yet.
    if (gst_element_set_state(built, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        qWarning() << "The pipeline cannot go to PLAYING";
        return false;
    }
    return true;
}

void PipelineHelper::setMute(bool onOff)
{
    if (m_messages.muteRequest)
        qDebug() << "::mute(" << onOff << ")";
    if (!m_pipeline)
        return;
    if (GstElementPtr volume = findVolumeElement(m_pipeline.get())) {
        qDebug() << "::mute(" << onOff << ") - volume element found.";
        gst_stream_volume_set_mute(GST_STREAM_VOLUME(volume.get()), onOff);
    }
}

void PipelineHelper::setVolume(float level)
{
    qDebug() << "::volume(" << level << ")";
    if (!m_pipeline)
        return;
    if (GstElementPtr volume = findVolumeElement(m_pipeline.get())) {
        qDebug() << "::volume(" << level << ") - volume element found.";
        gst_stream_volume_set_volume(GST_STREAM_VOLUME(volume.get()), GST_STREAM_VOLUME_FORMAT_LINEAR,
                                     static_cast<double>(level));
    }
}

namespace {
// Streaming threads of the video and audio branches.
GstPadProbeReturn drop_while_paused_cb(GstPad *, GstPadProbeInfo *, gpointer)
{
    // Upstream sees a dropped buffer as delivered, so the stream runs on while paused.
    return GST_PAD_PROBE_DROP;
}

PadProbe dropBuffers(GstElement *pipeline, const char *element, const char *pad)
{
    const GstElementPtr found(gst_bin_get_by_name(GST_BIN(pipeline), element));
    const GstPadPtr target(found ? gst_element_get_static_pad(found.get(), pad) : nullptr);
    if (!target)
        return PadProbe();
    return addPadProbe(target.get(), GstPadProbeType(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_BUFFER_LIST),
                       drop_while_paused_cb, nullptr);
}
} // namespace

void PipelineHelper::setPaused(bool paused)
{
    // Assigning empty probes removes the old ones: that is all a resume does, and a repeated pause
    // does not stack probes.
    m_pausedPicture = PadProbe();
    m_pausedSound = PadProbe();
    if (!paused || !m_pipeline)
        return;
    m_pausedPicture = dropBuffers(m_pipeline.get(), "glsink", "sink");
    m_pausedSound = dropBuffers(m_pipeline.get(), "volume", "src");
}

GstPipelinePtr PipelineHelper::parsePipeline(const QString &description, GErrorPtr &error)
{
    registerDecoderBin();
    GError *rawError = nullptr;
    // gst_parse_launch returns a floating reference.
    GstElementPtr parsed = adoptFloating(gst_parse_launch(description.toUtf8().constData(), &rawError));
    // GStreamer can return a partly built pipeline together with an error, so the caller has to
    // check the error even when the result is not null.
    error.reset(rawError);
    if (!parsed)
        return nullptr;
    fitVideoSinkToWindowOutput(parsed.get());
    if (GST_IS_PIPELINE(parsed.get()))
        return GstPipelinePtr(parsed.release());
    // A description of a single element parses to that element alone, so it gets a pipeline around
    // it.
    GstPipelinePtr pipeline(GST_ELEMENT(gst_object_ref_sink(gst_pipeline_new(nullptr))));
    gst_bin_add(GST_BIN(pipeline.get()), parsed.get()); // the bin takes a reference of its own
    return pipeline;
}
