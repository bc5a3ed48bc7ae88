#pragma once

#include "config/endpoint.h"
#include "pipeline/network/pathactivity.h"
#include "pipeline/stats/jitterbufferlatency.h"

#include <QElapsedTimer>
#include <QJsonObject>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariantMap>
#include <deque>
#include <functional>
#include <gst/gst.h>
#include <utility>
#include <vector>

// What one sample tells about the stream a helper plays. Each figure is unknown (negative, zero
// or empty as noted) where the stream kind or the moment has none; unknown figures are left out
// of every form below.
struct StreamStatistics {
    double bitsPerSecond = -1;   // network bytes of the stream over the last 10 s, as bits per second
    qint64 packetsReceived = -1; // RTP jitter buffers: packets pushed on
    qint64 packetsLost = -1;     // RTP jitter buffers: packets never received (before any FEC repair)
    double jitterMs = -1;        // RTP jitter buffers: their mean interarrival jitter
    qint64 packetsLate = -1;     // RTP jitter buffers: packets that came after their time
    int latencyMs = 0;           // how long the jitter buffers hold packets
    qint64 fecRecovered = -1;    // ULP FEC decoder
    qint64 fecUnrecovered = -1;
    int width = 0;               // the decoded picture as negotiated
    int height = 0;
    double framesPerSecond = -1; // negotiated, or counted at the video sink where the caps give none
    QString decoder;             // the video decoder that runs, e.g. "vah264dec (hardware)"
    QString kind;                // "multicast" or "unicast": what plays
    QString format;              // the endpoint's protocol, or for unicast "HLS" (a playlist) or "HTTP"
    QString colourConversion;    // where the picture becomes RGB, e.g. "CPU (videoconvert)"
    QString audioTrack;          // the audio track that plays, e.g. "de (2 of 3)"
    QString endpoint;            // "protocol://group:port", with the source and second path where named
    QString sources;             // the senders the endpoint names, ", " between two
    QVector<PathFigures> paths;  // each path of an endpoint with two
    QString encryption;          // multicast: "Encrypted (AES-128, key 2 of 2)" or "Not encrypted"
    qint64 packetsFailedAuthentication = -1; // SRTP decoders: packets dropped, failed authentication or replay check
    int position = 0;            // 1-based place of the endpoint in the list
    int endpointCount = 0;

    // For the window's statistics popup: the known figures under short names.
    QVariantMap toVariantMap() const;
    // For the JSON performance record: the known figures under their record keys.
    QJsonObject toJson() const;
    // One line for the application log.
    QString summary() const;
};
Q_DECLARE_METATYPE(StreamStatistics)

// The figures that say which endpoint plays (kind, format, endpoint, sources, position and
// count), at its 1-based position of count endpoints.
StreamStatistics endpointFigures(const Endpoint &endpoint, int position, int count);

// Made-up figures for the statistics simulator: a bitrate, packet and FEC counts that add up,
// and a 1280x720 picture at 30 fps. Any thread.
StreamStatistics simulatedStatistics();

// A rate from a growing total, over the samples of the last window (10 s unless told).
// A total that falls (counters started again) starts the measurement afresh.
class RateMeter {
public:
    explicit RateMeter(qint64 windowMs = 10000) : m_windowMs(windowMs) {}
    void add(qint64 timeMs, quint64 total);
    // Growth per second between the oldest and the newest sample; -1 before two samples.
    double perSecond() const;

private:
    qint64 m_windowMs;
    std::deque<std::pair<qint64, quint64>> m_samples;
};

// Samples a helper's pipeline once a second on the GUI thread: the byte total the helper's
// probes count, the jitter buffers' and the FEC decoder's statistics, the negotiated picture and
// the frames the video sink has rendered. Every tenth sample also goes to the application log
// (ORVEX_STATISTICS_LINE_SAMPLES, a test's, can ask for a line more often).
// Streaming threads are never involved: GStreamer guards the statistics it is asked for.
class StatisticsSampler : public QObject {
    Q_OBJECT
public:
    using PipelineSource = std::function<GstElement *()>;
    using ByteSource = std::function<quint64()>;
    using PathSource = std::function<QVector<PathFigures>()>;
    using TextSource = std::function<QString()>;
    // Fills in the encryption figures (encryption, packetsFailedAuthentication).
    using EncryptionSource = std::function<void(StreamStatistics &)>;

    // pipeline gives the helper's current pipeline (or null) without a reference; bytes gives
    // its byte total so far, or is empty where the stream has no network source. A sample every
    // intervalMs (a second unless a test asks for less), every tenth to the log.
    void start(PipelineSource pipeline, ByteSource bytes, int intervalMs = 1000);
    // Which endpoint plays (endpointFigures); only those figures of place are taken.
    void setPlace(const StreamStatistics &place);
    // Where the figures of the paths come from, for an endpoint with two.
    void setPathSource(PathSource paths) { m_paths = std::move(paths); }
    // Which audio track plays, for a stream with several.
    void setAudioTrackSource(TextSource audioTrack) { m_audioTrack = std::move(audioTrack); }
    void setEncryptionSource(EncryptionSource encryption) { m_encryption = std::move(encryption); }
    // The latency the pipeline's jitter buffers start with and how it follows their jitter.
    void setLatency(const LatencyChoice &choice) { m_latency.setChoice(choice); }
    void leaveLatencyAlone() { m_latency.leaveAlone(); }
    // Puts the latency in use on the pipeline; before it plays.
    void applyLatency(GstElement *pipeline) const
    {
        m_latency.apply(pipeline, m_latency.isFixed() ? "fixed by the launch" : "until the jitter is measured");
    }
    const StreamStatistics &latest() const { return m_latest; }
    // One sample as the timer takes it, with the sampler's clock reading elapsedMs.
    StreamStatistics sample(qint64 elapsedMs);

signals:
    void sampled(const StreamStatistics &figures);

private:
    PipelineSource m_pipeline;
    ByteSource m_bytes;
    PathSource m_paths;
    TextSource m_audioTrack;
    EncryptionSource m_encryption;
    QTimer m_timer;
    QElapsedTimer m_clock;
    RateMeter m_byteRate;
    std::vector<RateMeter> m_pathByteRates;
    RateMeter m_frameRate;
    StreamStatistics m_place; // only the endpoint figures (endpointFigures)
    StreamStatistics m_latest;
    JitterBufferLatency m_latency;
    int m_samplesSinceLog = 0;
    int m_samplesPerLogLine = 10; // ORVEX_STATISTICS_LINE_SAMPLES can ask for fewer
};
