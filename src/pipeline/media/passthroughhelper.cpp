// udpsrc "udpvideo" --> rtpjitterbuffer --> rtpmp2tdepay --> tsdemux "demux"
//
//         +--> video/x-h264 --> queue --> h264parse --> orvexdecodebin "videodecoder" --> videoconvert --> glupload
//         |                                                             --> qmlglsink "glsink"
// demux --+
//         +--> each AAC track --> queue --> aacparse --> avdec_aac --> audioconvert --+
//                                                                                     |
//          input-selector "audioselector" <-------------------------------------------+
//              --> audioconvert --> volume "volume" --> audio sink
//
// The selector's active pad is the audio track that plays (AudioTracks). The other tracks are
// dropped as the clock reaches them, so that the one switched to goes on where the last one was
// (no pause), and a track that stops holds up none of the others.
// With a second path, both paths' copies of the stream meet in a funnel ahead of the jitter buffer,
// which keeps the first copy of each packet:
//
// udpsrc "udpvideo" -------+
//                          +--> funnel --> rtpjitterbuffer --> ...
// udpsrc "udpvideo-path2" -+

#include "pipeline/media/passthroughhelper.h"

#include "pipeline/captions/captionwatch.h"
#include "logging/jsonlogger.h"
#include "pipeline/media/ulpfechelper.h"
#include "pipeline/network/multicastsocket.h"
#include "pipeline/network/sourcetimeouts.h"
#include "platform/platform.h"

#include <QDateTime>
#include <QDebug>

namespace {
// tsdemux adds 700 ms to the pipeline's latency by default, sized for streams whose timestamps lag
// their clock references. A multiplexer delivers each frame before its decoding time by the
// clock references it sends, and the jitter buffer ahead of the demuxer absorbs the network
// (LatencyChoice): the demuxer adds nothing. (Where a stream comes too late all the same, the
// bus watch raises the pipeline's latency once, see BusWatch.)
//
// videoconvert converts the decoder's YUV to RGB on the CPU, unless the video sink part puts
// glcolorconvert after glupload as it joins (VideoSinkPart::join); then the YUV passes through it.
constexpr int demuxLatencyMs = 0;

// ORVEX_PIPELINE replaces the built-in description and is used exactly as given.
bool hasCustomDescription()
{
    return qEnvironmentVariableIsSet("ORVEX_PIPELINE");
}

// An encrypted stream's sockets carry SRTP, which each path's decoder turns into RTP.
QString rtpCaps(bool encrypted)
{
    return QStringLiteral("caps=\"application/%1, media=(string)video, clock-rate=(int)90000, encoding-name=(string)MP2T\"")
        .arg(encrypted ? QLatin1String("x-srtp") : QLatin1String("x-rtp"));
}

// The decoder named decoder after a path's source, when the stream is encrypted.
QString decoderAfterSource(bool encrypted, const QString &decoder)
{
    return encrypted ? QStringLiteral(" ! srtpdec name=%1 %1.rtp_src").arg(decoder) : QString();
}

// The built-in description; the audio sink is the platform's (directsoundsink on Windows). A second
// path's source and the funnel merging the paths come with secondPath; with encrypted, each path's
// SRTP decoder ("decrypt", "decrypt-path2").
QString builtInDescription(bool secondPath, bool encrypted)
{
    return QStringLiteral("udpsrc timeout=${TIMEOUT} name=udpvideo address=${ADDRESS} port=${PORT} auto-multicast=true ")
           + rtpCaps(encrypted) + decoderAfterSource(encrypted, QString::fromLatin1(pathSourceName("decrypt", 0)))
           + (secondPath ? QStringLiteral(" ! %1 name=paths").arg(QLatin1String(pathMergeDescription)) : QString())
           + QStringLiteral(
               "         ! rtpjitterbuffer ! rtpmp2tdepay"
               "         ! tsdemux name=demux demux. ! video/x-h264 ! queue ! h264parse"
               " ! orvexdecodebin name=videodecoder ! videoconvert"
               "         ! glupload ! qmlglsink name=\"glsink\" sync=true async=false"
               "         input-selector name=audioselector sync-mode=clock ! audioconvert ! volume name=volume ! ")
           + Platform::audioSinkElement()
           + (secondPath ? QStringLiteral(" udpsrc name=udpvideo-path2 ") + rtpCaps(encrypted)
                               + decoderAfterSource(encrypted, QString::fromLatin1(pathSourceName("decrypt", 1)))
                               + QStringLiteral(" ! paths.")
                         : QString());
}
} // namespace

PassthroughHelper::PassthroughHelper(const Endpoint &endpoint, const QString &timeout)
    : PipelineHelper({false, true}),
      m_endpoint(endpoint),
      m_timeout(timeout),
      m_endpointText(QStringLiteral("passthrough://") + endpointAddress(endpoint)),
      m_encrypted(SrtpDecryption::isEncrypted(m_endpoint.paths, false)),
      m_decryption(endpointAddress(endpoint), timeout.toLongLong() / GST_MSECOND)
{
    m_statisticsSampler.setEncryptionSource(
        [this](StreamStatistics &figures) { SrtpDecryption::fillFigures(&m_decryption, figures); });
}

std::unique_ptr<PipelineHelper> PassthroughHelper::make(const Endpoint &endpoint, const HelperContext &context)
{
    const QString timeout = passthroughTimeoutText();
    qDebug() << "Creating passthrough pipeline";
    auto helper = std::make_unique<PassthroughHelper>(endpoint, timeout);
    helper->writePerformanceRecords(context.jsonLogger, context.webinarId);
    return helper;
}

PassthroughHelper::~PassthroughHelper()
{
    destroyPipeline();
}

QString PassthroughHelper::description() const
{
    if (hasCustomDescription())
        return QString::fromUtf8(qgetenv("ORVEX_PIPELINE"));
    return builtInDescription(m_endpoint.paths.size() > 1, m_encrypted)
        .replace(QLatin1String("${ADDRESS}"), m_endpoint.paths.front().group)
        .replace(QLatin1String("${TIMEOUT}"), m_timeout)
        .replace(QLatin1String("${PORT}"), QString::number(m_endpoint.paths.front().port));
}

GstElement *PassthroughHelper::pipeline()
{
    if (m_pipeline)
        return m_pipeline.get();

    qDebug() << "Need to create pipeline";
    const QString finalDescription = description();
    qDebug() << "Final pipeline: " << finalDescription;
    GErrorPtr error;
    GstPipelinePtr built = parsePipeline(finalDescription, error);
    if (error) {
        // A pipeline that came with the error is released with `built`.
        qWarning() << "Error creating pipeline: " << error->message;
        return nullptr;
    }
    m_pipeline = std::move(built);
    if (hasCustomDescription()) {
        m_statisticsSampler.leaveLatencyAlone();
    } else {
        shortenDemuxLatency();
        receivePaths();
        decryptPaths();
    }
    m_audioTracks.attach(m_pipeline.get(), [this] {
        // Streaming thread: the languages are read again on the GUI thread, with the helper.
        QMetaObject::invokeMethod(this, [this] { emit audioTracksChanged(m_audioTracks.languages()); },
                                  Qt::QueuedConnection);
    });
    m_statisticsSampler.setAudioTrackSource([this] { return m_audioTracks.describeCurrent(); });
    m_captionProbe = watchCaptions(m_pipeline.get(), [this](const CaptionTracks &tracks) {
        // Streaming thread: the texts go through this helper's event queue, and with the helper.
        QMetaObject::invokeMethod(this, [this, tracks] { emit captionsChanged(tracks); }, Qt::QueuedConnection);
    });
    m_captionLanguageProbe = watchCaptionLanguages(m_pipeline.get(), [this](const QHash<QString, QString> &languages) {
        QMetaObject::invokeMethod(this, [this, languages] { emit captionLanguagesChanged(languages); },
                                  Qt::QueuedConnection);
    });

    const auto currentPipeline = [this] { return m_pipeline.get(); };
    GstElementPtr udpVideo(gst_bin_get_by_name(GST_BIN(m_pipeline.get()), "udpvideo"));
    if (!udpVideo) {
        qDebug() << "Unable to retrieve udpsrc by name for statistics";
        m_statisticsSampler.start(currentPipeline, nullptr);
        return m_pipeline.get();
    }
    m_videoRtpProbe = add_first_copy_byte_counter(udpVideo.get(), &m_videoRtpBytes, &m_videoCopies);
    m_statisticsSampler.start(currentPipeline, [this] { return m_videoRtpBytes.load(std::memory_order_relaxed); });
    return m_pipeline.get();
}

void PassthroughHelper::receivePaths()
{
    const QStringList &interfaces = m_endpoint.interfaces;
    std::vector<GstElementPtr> sources;
    for (int i = 0; i < m_endpoint.paths.size(); ++i) {
        sources.emplace_back(gst_bin_get_by_name(GST_BIN(m_pipeline.get()), pathSourceName("udpvideo", i).constData()));
        if (sources.back())
            receivePath(sources.back().get(), m_endpoint.paths.at(i), m_endpoint.paths.at(i).port, interfaces, m_endpoint.paths.size());
    }
    if (sources.size() < 2 || !sources.front() || !sources.back())
        return;
    // Only every path silent at once fails the endpoint over.
    m_pathWatch = std::make_unique<PathWatch>(m_endpointText, int(sources.size()), m_timeout.toLongLong() / GST_MSECOND);
    for (size_t i = 0; i < sources.size(); ++i) {
        g_object_set(sources[i].get(), "timeout", guint64(0), nullptr);
        m_pathWatch->countPackets(int(i), sources[i].get());
        m_pathWatch->gateSenders(int(i), sources[i].get());
        if (i == 1)
            m_secondPathRtpProbe = add_first_copy_byte_counter(sources[i].get(), &m_videoRtpBytes, &m_videoCopies);
    }
    m_pathWatch->start(sources.front().get());
    connect(m_pathWatch.get(), &PathWatch::strangersIgnored, this, &PipelineHelper::strangersIgnored);
    m_statisticsSampler.setPathSource([this] { return m_pathWatch->figures(); });
}

void PassthroughHelper::decryptPaths()
{
    if (!m_encrypted)
        return;
    const QList<StreamPath> &paths = m_endpoint.paths;
    for (int i = 0; i < paths.size(); ++i) {
        const GstElementPtr decoder(gst_bin_get_by_name(GST_BIN(m_pipeline.get()), pathSourceName("decrypt", i).constData()));
        if (decoder)
            m_decryption.adopt(decoder.get(), paths.at(i).group, paths.at(i).port, paths.at(i).port);
    }
    m_decryption.start();
}

void PassthroughHelper::shortenDemuxLatency()
{
    const GstElementPtr demux(gst_bin_get_by_name(GST_BIN(m_pipeline.get()), "demux"));
    if (demux)
        g_object_set(demux.get(), "latency", demuxLatencyMs, nullptr);
}

void PassthroughHelper::writePerformanceRecords(JsonLogger *logger, const QString &webinarId)
{
    m_jsonLogger = logger;
    m_webinarId = webinarId;
    m_sessionClock.start();
    connect(this, &PipelineHelper::statistics, this, &PassthroughHelper::writeDueRecord, Qt::UniqueConnection);
}

void PassthroughHelper::writeDueRecord()
{
    if (!m_pipeline || !m_jsonLogger || !m_recordSchedule.takeDue(m_sessionClock.elapsed()))
        return;
    GstState state = GST_STATE_NULL;
    gst_element_get_state(m_pipeline.get(), &state, nullptr, 0);
    m_jsonLogger->write(UlpFecHelper::performanceRecord(QDateTime::currentDateTime(), Platform::userName(), m_webinarId,
                                                        m_sessionClock.elapsed() / 1000, m_videoRtpBytes,
                                                        gst_element_state_get_name(state)),
                        latestStatistics().toJson());
}
