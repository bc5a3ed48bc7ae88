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
// Everything but the byte-count probes runs on the GUI thread. Each helper's destructor destroys
// the pipeline before anything else of the helper goes, so that no streaming thread still runs
// into what the helper's probes and handlers point to.
class PipelineHelper : public QObject {
    Q_OBJECT
public:
    // Which of the shared steps below write their first debug message: the kinds differ there.
    struct Messages {
        bool muteRequest;   // "::mute( on )" before the pipeline check
        bool destroying;    // "Destroying the pipeline"
    };
    explicit PipelineHelper(Messages messages);
    ~PipelineHelper() override = default;

    // The endpoint this helper plays and its 1-based place in a list of count endpoints, reported
    // with the statistics.
    void setEndpointPlace(const HostPortSettings &endpoint, int position, int count);
    const StreamStatistics &latestStatistics() const { return m_statisticsSampler.latest(); }

    virtual bool isReady() = 0;
    // The helper's pipeline without adding a reference, or null while none could be built.
    virtual GstElement *pipeline() = 0;
    virtual void prepare() = 0;
    // Takes the pipeline to the NULL state and releases it, if there is one.
    virtual void destroyPipeline();

signals:
    void update(quint32 audio0, quint32 audio1, quint32 video0, quint32 video1);
    void statistics(const StreamStatistics &figures);
    // GUI thread: the stream carries closed captions, and text is the caption shown now (empty
    // while none shows).
    void captionsChanged(const QString &text);

public slots:
    void mute() { setMute(true); }
    void unmute() { setMute(false); }
    // Once a pipeline exists: find its element named "volume" (child bins included), apply the
    // value and write the "volume element found" message, or the critical message when there is
    // no such element.
    virtual void setMute(bool onOff);
    virtual void setVolume(float level);

protected:
    // Builds a pipeline from a textual description with gst_parse_launch; a description of one
    // element or bin is placed into a pipeline of its own, so the result always has a bus.
    // error receives the parser's report, which may come together with a pipeline.
    static GstPipelinePtr parsePipeline(const QString &description, GErrorPtr &error);

    // The helper's pipeline, built by each kind; none until built and after a failed build.
    GstPipelinePtr m_pipeline;
    // Started by each helper once its pipeline exists.
    StatisticsSampler m_statisticsSampler;

private:
    const Messages m_messages;
};
