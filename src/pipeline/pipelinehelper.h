#pragma once

#include "config/hostportsettings.h"
#include "pipeline/gstowners.h"
#include "pipeline/streamstatistics.h"

#include <QObject>
#include <QString>
#include <gst/gst.h>

// Abstract base of the three stream kinds. A helper owns exactly one pipeline, hands it out in the
// NULL state (the video element sets it playing), counts the bytes arriving on its network
// sources and reports them through update(), and applies mute and volume to the pipeline's
// element named "volume". Its statistics sampler reports what the stream looks like once a
// second through statistics(). Created without a Qt parent; the pipeline manager deletes it.
// Everything but the byte-count probes runs on the GUI thread.
class PipelineHelper : public QObject {
    Q_OBJECT
public:
    PipelineHelper();
    ~PipelineHelper() override = default;

    // The endpoint this helper plays and its 1-based place in a list of count endpoints, reported
    // with the statistics.
    void setEndpointPlace(const HostPortSettings &endpoint, int position, int count);
    const StreamStatistics &latestStatistics() const { return m_statisticsSampler.latest(); }

    virtual bool isReady() = 0;
    // The helper's pipeline without adding a reference, or null while none could be built.
    virtual GstElement *pipeline() = 0;
    virtual void prepare() = 0;
    virtual void destroyPipeline() = 0;

signals:
    void update(quint32 audio0, quint32 audio1, quint32 video0, quint32 video1);
    void statistics(const StreamStatistics &figures);
    // GUI thread: the stream carries closed captions, and text is the caption shown now (empty
    // while none shows).
    void captionsChanged(const QString &text);

public slots:
    void mute() { setMute(true); }
    void unmute() { setMute(false); }
    virtual void setMute(bool onOff) = 0;
    virtual void setVolume(float level) = 0;

protected:
    // Shared steps of setMute/setVolume once a pipeline exists: find the element named "volume"
    // (child bins included), apply the value and write the "volume element found" message, or
    // the critical message when there is no such element. GUI thread.
    static void applyMute(GstElement *pipeline, bool onOff);
    static void applyVolume(GstElement *pipeline, float level);
    // Builds a pipeline from a textual description with gst_parse_launch; a description of one
    // element or bin is placed into a pipeline of its own, so the result always has a bus.
    // error receives the parser's report, which may come together with a pipeline.
    static GstPipelinePtr parsePipeline(const QString &description, GErrorPtr &error);

    // Started by each helper once its pipeline exists; declared in the base so that it goes
    // after the helper's pipeline and counters, which its sources read.
    StatisticsSampler m_statisticsSampler;
};
