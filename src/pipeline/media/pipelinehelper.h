#pragma once

#include "config/endpoint.h"
#include "pipeline/captions/captionwatch.h"
#include "pipeline/gst/gstowners.h"
#include "pipeline/network/standby.h"
#include "pipeline/stats/streamstatistics.h"
#include "pipeline/video/videosinkpart.h"

#include <QObject>
#include <QString>
#include <gst/gst.h>
#include <memory>

class JsonLogger;

// What the manager hands every new stream helper besides its endpoint.
struct HelperContext {
    JsonLogger *jsonLogger = nullptr; // the performance log, or none
    QString webinarId;
};

// Abstract base of the three stream kinds. A helper owns exactly one pipeline; play() sets it
// playing at once, with the window's part of the video branch held back until the window can show
// it (VideoSinkPart, which the video element joins). A helper counts the bytes arriving on its
// network sources, applies mute and volume to the pipeline's element named "volume", and its
// statistics sampler reports what the stream looks like (those bytes among it) once a second
// through statistics(). Created without a Qt parent; the pipeline manager deletes it.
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
    void setEndpointPlace(const Endpoint &endpoint, int position, int count);
    // How long the jitter buffers hold packets from the start (play() applies it) and how that
    // follows the jitter they measure.
    void setLatency(const LatencyChoice &choice);
    // The endpoint joined in advance that this helper plays: play() starts from its kept packets.
    void startWith(std::unique_ptr<StandbyReceiver> standby) { m_standby = std::move(standby); }
    const StreamStatistics &latestStatistics() const { return m_statisticsSampler.latest(); }
    // One sample as the sampler's timer takes it, with its clock reading elapsedMs.
    StreamStatistics sampleStatistics(qint64 elapsedMs) { return m_statisticsSampler.sample(elapsedMs); }

    // The helper's pipeline without adding a reference, or null while none could be built.
    virtual GstElement *pipeline() = 0;
    // Takes the pipeline to the NULL state and releases it, if there is one.
    virtual void destroyPipeline();

    // Builds the pipeline where needed and sets it playing: it receives and decodes from now on,
    // while its video sink part waits for the window. False when it cannot be built or cannot play.
    bool play();
    // The held-back part that shows the pipeline's picture, once play() has run; null without a
    // pipeline, or for one whose "glsink" is not linked.
    VideoSinkPart *videoSink() const { return m_videoSink.get(); }

signals:
    void statistics(const StreamStatistics &figures);
    // GUI thread: the stream carries closed captions: each track it carries, with the caption
    // each shows now.
    void captionsChanged(const CaptionTracks &tracks);
    // GUI thread: the languages the stream names for its caption tracks (track key to language).
    void captionLanguagesChanged(const QHash<QString, QString> &languages);
    // GUI thread: the languages of the stream's audio tracks (normalisedLanguage, empty where a
    // track names none), in stream order, as they become known. Only kinds with several tracks.
    void audioTracksChanged(const QStringList &languages);
    // GUI thread: packets from another sender are being ignored on the path (0-based) of an
    // endpoint with two, or no longer (PathWatch).
    void strangersIgnored(int path, bool ignoring);

public slots:
    void mute() { setMute(true); }
    void unmute() { setMute(false); }
    // Once a pipeline exists: find its element named "volume" (child bins included), apply the
    // value and write the "volume element found" message, or the critical message when there is
    // no such element.
    virtual void setMute(bool onOff);
    virtual void setVolume(float level);
    // Paused: the picture stays at the one shown and the sound is silent, while the stream goes on
    // being received and decoded, so that playing again is live at once. A pipeline without
    // "glsink" or "volume" keeps that part going.
    void setPaused(bool paused);
    // Plays the audio track at position among those audioTracksChanged reported; kinds with one
    // track ignore it.
    virtual void selectAudioTrack(int position) { Q_UNUSED(position) }

protected:
    // Builds a pipeline from a textual description with gst_parse_launch; a description of one
    // element or bin is placed into a pipeline of its own, so the result always has a bus.
    // error receives the parser's report, which may come together with a pipeline.
    static GstPipelinePtr parsePipeline(const QString &description, GErrorPtr &error);

    // The helper's pipeline, built by each kind; none until built and after a failed build.
    GstPipelinePtr m_pipeline;
    // Started by each helper once its pipeline exists.
    StatisticsSampler m_statisticsSampler;
    // Goes before the pipeline it belongs to.
    std::unique_ptr<VideoSinkPart> m_videoSink;

private:
    const Messages m_messages;
    // Prepares the sound sinks the pipeline makes as it plays (their buffer, their stream names).
    SignalConnection m_soundStreamNames;
    std::unique_ptr<StandbyReceiver> m_standby;
    HeadStart m_headStart;
    // While paused: drop the buffers that reach the video sink and leave the "volume" element.
    PadProbe m_pausedPicture;
    PadProbe m_pausedSound;
};
