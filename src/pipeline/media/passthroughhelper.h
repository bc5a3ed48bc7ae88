#pragma once

#include "config/endpoint.h"
#include "pipeline/audio/audiotracks.h"
#include "pipeline/gst/bytecounter.h"
#include "pipeline/network/pathwatch.h"
#include "pipeline/media/pipelinehelper.h"
#include "pipeline/srtp/srtpdecryption.h"
#include "pipeline/stats/recordschedule.h"

#include <memory>

#include <QElapsedTimer>
#include <QString>

class JsonLogger;

// Helper for an MPEG transport stream (H.264 + AAC) carried in RTP on one multicast group and
// port. Builds its pipeline on the first pipeline() call, from the built-in description or from
// ORVEX_PIPELINE, and counts the bytes of its "udpvideo" source for the statistics.
// GUI thread, except the byte-count probe (streaming thread of "udpvideo").
class PassthroughHelper : public PipelineHelper {
    Q_OBJECT
public:
    // timeout: the udpsrc "timeout" in nanoseconds, as decimal text.
    PassthroughHelper(const Endpoint &endpoint, const QString &timeout);
    ~PassthroughHelper() override;
    // The helper of a transport-stream endpoint as the helper factory makes it, with the
    // passthrough timeout.
    static std::unique_ptr<PipelineHelper> make(const Endpoint &endpoint, const HelperContext &context);

    GstElement *pipeline() override;
    void selectAudioTrack(int position) override { m_audioTracks.select(position); }
    // Writes a performance record a minute into logger (the fec kind's, with this stream's
    // statistics and so its audio track), for the event webinarId.
    void writePerformanceRecords(JsonLogger *logger, const QString &webinarId);

    // The description the next build uses: ORVEX_PIPELINE unchanged when present, otherwise the
    // built-in one with its placeholders replaced. A custom description is also built unchanged;
    // the built-in one gets a short demuxer latency.
    QString description() const;

private:
    // The built-in description's demuxer waits only briefly before it hands frames on.
    void shortenDemuxLatency();
    // Each path's source joins its group: on every interface named, from the source named; with
    // two paths, the path watch decides when the endpoint has failed.
    void receivePaths();
    // An encrypted stream's decoders take their keys from the key service's document.
    void decryptPaths();
    // At the statistics' tick: the performance record, where one is due.
    void writeDueRecord();

    Endpoint m_endpoint;
    QString m_timeout;
    QString m_endpointText;
    bool m_encrypted; // the key service lists the stream, or has not said yet
    SrtpDecryption m_decryption;
    // Which RTP packets were counted already, from the other path or another interface.
    FirstCopies m_videoCopies;
    ByteCounter m_videoRtpBytes{0};
    // The probes that write m_videoRtpBytes, on the first path's source and the second's; declared
    // after it, and so removed before it goes.
    PadProbe m_videoRtpProbe;
    PadProbe m_secondPathRtpProbe;
    // With two paths: their packets, their silence and when the endpoint fails over.
    std::unique_ptr<PathWatch> m_pathWatch;
    // Every audio track of the stream, and which one plays.
    AudioTracks m_audioTracks;
    // The performance records, where asked for.
    JsonLogger *m_jsonLogger = nullptr;
    QString m_webinarId;
    QElapsedTimer m_sessionClock;
    RecordSchedule m_recordSchedule{60000, 1000};
    // The closed captions the video carries, and the languages the program map names for them.
    PadProbe m_captionProbe;
    PadProbe m_captionLanguageProbe;
};
