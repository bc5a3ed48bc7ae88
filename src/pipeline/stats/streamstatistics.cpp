/*
 * Measures a running stream at a steady interval and formats the figures for the window, the JSON
 * record and the log line. StatisticsSampler's timer calls sample, which starts from the stream's
 * place, adds what its sources and the pipeline's elements report, and lets the measured jitter
 * steer the latency on the way. RateMeter turns growing totals into rates over a sliding window. A
 * figure that was not measured stays negative, zero or empty, and the formatters leave it out by
 * that mark.
 */
#include "pipeline/stats/streamstatistics.h"

#include "config/streampaths.h"
#include "pipeline/gst/bytecounter.h"
#include "pipeline/video/colourconversion.h"
#include "pipeline/video/decoderbin.h"
#include "pipeline/gst/elementsearch.h"
#include "pipeline/gst/gstowners.h"
#include "pipeline/stats/streamjournal.h"

#include <QDebug>
#include <QJsonArray>
#include <QRandomGenerator>
#include <QStringList>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <gst/base/gstbasetransform.h>
#include <vector>

namespace {
constexpr int defaultSamplesPerLogLine = 10;

// ORVEX_STATISTICS_LINE_SAMPLES=N (1 to 9) writes the log line every N samples instead of every
// tenth, for a test that reads what a line holds and is not about how often it comes; anything else
// leaves the tenth.
int samplesPerLogLine()
{
    bool ok = false;
    const int samples = qEnvironmentVariableIntValue("ORVEX_STATISTICS_LINE_SAMPLES", &ok);
    return ok && samples >= 1 && samples < defaultSamplesPerLogLine ? samples : defaultSamplesPerLogLine;
}
constexpr double bitsPerByte = 8.0;

bool isJitterBuffer(GstElement *element)
{
    return madeBy(element, "rtpjitterbuffer");
}

bool isFecDecoder(GstElement *element)
{
    return madeBy(element, "rtpulpfecdec");
}

bool isDecoderBin(GstElement *element)
{
    return madeBy(element, decoderBinFactoryName);
}

// The decoder that runs in the pipeline's first decoder bin, and whether it is a hardware one.
void readDecoder(GstElement *pipeline, StreamStatistics &figures)
{
    const std::vector<GstElementPtr> bins = findElements(pipeline, isDecoderBin);
    if (bins.empty())
        return;
    gchar *name = nullptr;
    gboolean hardware = FALSE;
    // g_object_get hands out a copy of the string, which ownedName frees. A bin that has no
    // decoder yet gives null, and figures.decoder stays as it was.
    g_object_get(bins.front().get(), "decoder", &name, "hardware", &hardware, nullptr);
    const GCharPtr ownedName(name);
    if (name)
        figures.decoder = QStringLiteral("%1 (%2)").arg(QString::fromUtf8(name),
                                                        hardware ? QStringLiteral("hardware") : QStringLiteral("software"));
}

// A converter that converts: running, negotiated, and not handing its input on as it is.
bool isConverting(GstElement *element)
{
    const GstPadPtr src(gst_element_get_static_pad(element, "src"));
    // The caps are asked for before the passthrough flag because a transform settles on
    // passthrough when it negotiates; before that the flag tells nothing about the picture.
    return GST_STATE(element) >= GST_STATE_PAUSED && src && gst_pad_has_current_caps(src.get())
           && !gst_base_transform_is_passthrough(GST_BASE_TRANSFORM(element));
}

bool isGraphicsConverter(GstElement *element)
{
    // The factory check has to come first: isConverting casts the element to a base transform,
    // which other elements of the pipeline are not.
    return madeBy(element, "glcolorconvert") && isConverting(element);
}

// videoconvertscale converts (and scales) for the window's image output.
bool isCpuConverter(GstElement *element)
{
    return (madeBy(element, "videoconvert") || madeBy(element, "videoconvertscale")) && isConverting(element);
}

// Where the picture is converted to the video sink's RGB, as the pipeline runs: on the graphics
// side or on the CPU; unknown before the window's sink has joined and where nothing converts.
void readColourConversion(GstElement *pipeline, StreamStatistics &figures)
{
    // The graphics side is asked first, so it is the one named when converters of both kinds are
    // converting.
    if (!findElements(pipeline, isGraphicsConverter).empty())
        figures.colourConversion = colourConversionText(ColourConversion::Graphics);
    else if (!findElements(pipeline, isCpuConverter).empty())
        figures.colourConversion = colourConversionText(ColourConversion::Cpu);
}

// The structure that the property hands out belongs to the caller, hence the owning pointer. It is
// null when the element gives none, so callers test it before reading fields.
GstStructurePtr statsOf(GstElement *element)
{
    GstStructure *stats = nullptr;
    g_object_get(element, "stats", &stats, nullptr);
    return GstStructurePtr(stats);
}

guint64 uint64Field(const GstStructure *structure, const char *name)
{
    guint64 value = 0;
    // The call writes value only on success: a field that is absent or of another type reads as 0.
    gst_structure_get_uint64(structure, name, &value);
    return value;
}

void readJitterBuffers(GstElement *pipeline, StreamStatistics &figures)
{
    const std::vector<GstElementPtr> buffers = findElements(pipeline, isJitterBuffer);
    // Returning ahead of the zeros below keeps "no jitter buffer" apart from "nothing lost":
    // sample and the formatters take a count as measured from 0 on.
    if (buffers.empty())
        return;
    figures.packetsReceived = 0;
    figures.packetsLost = 0;
    figures.packetsLate = 0;
    figures.jitterMs = 0;
    for (const GstElementPtr &buffer : buffers) {
        if (const GstStructurePtr stats = statsOf(buffer.get())) {
            // The counts of several buffers add up, while the jitter takes the largest. avg-jitter
            // is in nanoseconds, so 12 500 000 becomes 12.5 ms.
            figures.packetsReceived += static_cast<qint64>(uint64Field(stats.get(), "num-pushed"));
            figures.packetsLost += static_cast<qint64>(uint64Field(stats.get(), "num-lost"));
            figures.packetsLate += static_cast<qint64>(uint64Field(stats.get(), "num-late"));
            // The buffer that waits longest decides: the jitter of the most jittery stream.
            figures.jitterMs = std::max(figures.jitterMs, double(uint64Field(stats.get(), "avg-jitter")) / GST_MSECOND);
        }
    }
}

void readFecDecoders(GstElement *pipeline, StreamStatistics &figures)
{
    const std::vector<GstElementPtr> decoders = findElements(pipeline, isFecDecoder);
    // As with the jitter buffers, the counts become 0 only once a decoder exists, so a stream
    // without FEC shows no FEC figures.
    if (decoders.empty())
        return;
    figures.fecRecovered = 0;
    figures.fecUnrecovered = 0;
    for (const GstElementPtr &decoder : decoders) {
        guint recovered = 0;
        guint unrecovered = 0;
        g_object_get(decoder.get(), "recovered", &recovered, "unrecovered", &unrecovered, nullptr);
        figures.fecRecovered += recovered;
        figures.fecUnrecovered += unrecovered;
    }
}

// The decoded picture as negotiated: at the video decoder's output, which is the stream's own
// size even where the pipeline scales it afterwards; at the video sink where there is no decoder.
void readPicture(GstElement *pipeline, GstElement *sink, StreamStatistics &figures)
{
    const std::vector<GstElementPtr> decoders = findElements(pipeline, isVideoDecoder);
    // The choice of element decides the pad as well: a decoder is read at its output, the sink at
    // its input. With neither, the picture stays unmeasured.
    GstElement *source = decoders.empty() ? sink : decoders.front().get();
    if (!source)
        return;
    const GstPadPtr pad(gst_element_get_static_pad(source, decoders.empty() ? "sink" : "src"));
    // There are no current caps before negotiation, so the early samples of a pipeline return here
    // without a picture size.
    const GstCapsPtr caps(pad ? gst_pad_get_current_caps(pad.get()) : nullptr);
    if (!caps || gst_caps_get_size(caps.get()) == 0)
        return;
    // The structure is part of the caps and valid only as long as caps holds them.
    const GstStructure *structure = gst_caps_get_structure(caps.get(), 0);
    int width = 0;
    int height = 0;
    // Width and height are set together or not at all.
    if (gst_structure_get_int(structure, "width", &width) && gst_structure_get_int(structure, "height", &height)) {
        figures.width = width;
        figures.height = height;
    }
    int numerator = 0;
    int denominator = 1;
    // Caps give 0/1 for a variable or unknown rate. It is left unmeasured, which lets sample fall
    // back on the frames the sink has shown. 30000/1001 gives 29.97.
    if (gst_structure_get_fraction(structure, "framerate", &numerator, &denominator) && numerator > 0
        && denominator > 0)
        figures.framesPerSecond = double(numerator) / denominator;
}

// Makes text of a number for the arg overload that fills several places in one call, which takes
// strings.
QString decimal(qint64 value)
{
    return QString::number(value);
}

// The known figures, each under its name in the window and its key in the JSON record.
struct NamedFigure {
    const char *windowName;
    const char *recordName;
    QVariant value;
};

// toVariantMap and toJson both read this list, so a figure added here appears in both, under its
// two names; summary builds its own text and needs its own line. The test before each entry
// decides whether the figure counts as measured.
std::vector<NamedFigure> knownFigures(const StreamStatistics &figures)
{
    std::vector<NamedFigure> known;
    if (figures.bitsPerSecond >= 0)
        known.push_back({"bitrate", "bitrate_bits_per_second", qint64(std::llround(figures.bitsPerSecond))});
    // One test serves both counts because readJitterBuffers sets them together; the same holds for
    // the two FEC counts below.
    if (figures.packetsReceived >= 0) {
        known.push_back({"packetsReceived", "packets_received", figures.packetsReceived});
        known.push_back({"packetsLost", "packets_lost", figures.packetsLost});
    }
    if (figures.fecRecovered >= 0) {
        known.push_back({"fecRecovered", "packets_recovered_by_fec", figures.fecRecovered});
        known.push_back({"fecUnrecovered", "packets_not_recovered_by_fec", figures.fecUnrecovered});
    }
    // Zero means that no latency is governed here: JitterBufferLatency reports 0 for a pipeline it
    // leaves alone.
    if (figures.latencyMs > 0)
        known.push_back({"latency", "latency_ms", figures.latencyMs});
    if (figures.width > 0 && figures.height > 0) {
        known.push_back({"width", "picture_width", figures.width});
        known.push_back({"height", "picture_height", figures.height});
    }
    // Rounded to two decimals: 29.97003 becomes 2997 after scaling and rounding, then 29.97.
    if (figures.framesPerSecond >= 0)
        known.push_back({"frameRate", "frame_rate", std::round(figures.framesPerSecond * 100) / 100});
    if (!figures.decoder.isEmpty())
        known.push_back({"decoder", "video_decoder", figures.decoder});
    if (!figures.colourConversion.isEmpty())
        known.push_back({"colourConversion", "colour_conversion", figures.colourConversion});
    if (!figures.audioTrack.isEmpty())
        known.push_back({"audioTrack", "audio_track", figures.audioTrack});
    if (!figures.sources.isEmpty())
        known.push_back({"source", "source", figures.sources});
    if (!figures.encryption.isEmpty())
        known.push_back({"encryption", "encryption", figures.encryption});
    if (figures.packetsFailedAuthentication >= 0)
        known.push_back({"packetsFailedAuthentication", "packets_failed_authentication",
                         figures.packetsFailedAuthentication});
    // Position and count mean something only beside an endpoint, so they come and go with it.
    if (!figures.endpoint.isEmpty()) {
        known.push_back({"endpoint", "endpoint", figures.endpoint});
        known.push_back({"position", "endpoint_position", figures.position});
        known.push_back({"endpointCount", "endpoint_count", figures.endpointCount});
    }
    return known;
}

// One path's figures under the same two names; a figure the path has not measured is left out.
std::vector<NamedFigure> knownPathFigures(const PathFigures &path)
{
    // The packet count has no test: a path that has received nothing still gets an entry, with 0.
    std::vector<NamedFigure> known{{"packets", "packets_received", path.packets}};
    if (path.bitsPerSecond >= 0)
        known.push_back({"bitrate", "bitrate_bits_per_second", qint64(std::llround(path.bitsPerSecond))});
    if (path.silentSeconds >= 0)
        known.push_back({"silentSeconds", "silent_seconds", path.silentSeconds});
    if (path.strangers > 0)
        known.push_back({"strangers", "strangers_ignored", path.strangers});
    return known;
}
} // namespace

QVariantMap StreamStatistics::toVariantMap() const
{
    QVariantMap map;
    // Kind and format are not among knownFigures, so they reach the window's map but not the JSON
    // record.
    if (!kind.isEmpty()) {
        map.insert(QStringLiteral("kind"), kind);
        map.insert(QStringLiteral("format"), format);
    }
    for (const NamedFigure &figure : knownFigures(*this))
        map.insert(QLatin1String(figure.windowName), figure.value);
    if (!paths.isEmpty()) {
        QVariantList entries;
        // Entries keep the order of paths, and a path with few figures still gets its own, so an
        // entry's index tells which path it is.
        for (const PathFigures &path : paths) {
            QVariantMap entry;
            for (const NamedFigure &figure : knownPathFigures(path))
                entry.insert(QLatin1String(figure.windowName), figure.value);
            entries.append(entry);
        }
        map.insert(QStringLiteral("paths"), entries);
    }
    return map;
}

QJsonObject StreamStatistics::toJson() const
{
    QJsonObject json;
    // The conversion keeps numbers as JSON numbers and text as strings, as each QVariant holds
    // them.
    for (const NamedFigure &figure : knownFigures(*this))
        json.insert(QLatin1String(figure.recordName), QJsonValue::fromVariant(figure.value));
    if (!paths.isEmpty()) {
        QJsonArray records;
        for (const PathFigures &path : paths) {
            QJsonObject record;
            for (const NamedFigure &figure : knownPathFigures(path))
                record.insert(QLatin1String(figure.recordName), QJsonValue::fromVariant(figure.value));
            records.append(record);
        }
        json.insert(QStringLiteral("paths"), records);
    }
    return json;
}

QString StreamStatistics::summary() const
{
    QStringList parts;
    if (!endpoint.isEmpty())
        parts << QStringLiteral("%1 (%2 of %3)").arg(endpoint).arg(position).arg(endpointCount);
    if (!sources.isEmpty())
        parts << QStringLiteral("source %1").arg(sources);
    // Paths are numbered from 1 in the text. Each further figure repeats the path's number, since
    // all parts end up in one comma-separated line: "path 1: 1200 packets, path 1 bitrate 4000000
    // bit/s".
    for (int i = 0; i < paths.size(); ++i) {
        parts << QStringLiteral("path %1: %2 packets").arg(i + 1).arg(paths.at(i).packets);
        if (paths.at(i).bitsPerSecond >= 0)
            parts << QStringLiteral("path %1 bitrate %2 bit/s").arg(i + 1).arg(decimal(std::llround(paths.at(i).bitsPerSecond)));
        if (paths.at(i).silentSeconds >= 0)
            parts << QStringLiteral("path %1 silent for %2 s").arg(i + 1).arg(paths.at(i).silentSeconds);
        if (paths.at(i).strangers > 0)
            parts << QStringLiteral("path %1: %2 packets from another sender ignored").arg(i + 1).arg(paths.at(i).strangers);
    }
    if (bitsPerSecond >= 0)
        parts << QStringLiteral("bitrate %1 bit/s").arg(decimal(std::llround(bitsPerSecond)));
    if (packetsReceived >= 0)
        parts << QStringLiteral("%1 packets received, %2 lost").arg(decimal(packetsReceived), decimal(packetsLost));
    if (fecRecovered >= 0)
        parts << QStringLiteral("%1 recovered by FEC, %2 not recovered")
                     .arg(decimal(fecRecovered), decimal(fecUnrecovered));
    if (!encryption.isEmpty())
        parts << encryption.toLower();
    if (packetsFailedAuthentication >= 0)
        parts << QStringLiteral("%1 packets failed authentication").arg(decimal(packetsFailedAuthentication));
    if (width > 0 && height > 0)
        parts << QStringLiteral("picture %1x%2").arg(width).arg(height);
    if (framesPerSecond >= 0)
        parts << QStringLiteral("%1 fps").arg(framesPerSecond, 0, 'f', 1);
    if (!decoder.isEmpty())
        parts << QStringLiteral("decoder %1").arg(decoder);
    if (!colourConversion.isEmpty())
        parts << QStringLiteral("colour conversion %1").arg(colourConversion);
    if (!audioTrack.isEmpty())
        parts << QStringLiteral("audio track %1").arg(audioTrack);
    if (latencyMs > 0)
        parts << QStringLiteral("latency %1 ms").arg(latencyMs);
    // Only a sample without a single known figure comes out as the fixed text, so the log line is
    // never blank after its heading.
    return parts.isEmpty() ? QStringLiteral("nothing measured yet") : parts.join(QStringLiteral(", "));
}

// Fills in where the stream comes from and measures nothing. The fields set here are the ones that
// StatisticsSampler::setPlace copies; a new one has to be added in both.
StreamStatistics endpointFigures(const Endpoint &endpoint, int position, int count)
{
    StreamStatistics figures;
    if (isUnicastEndpoint(endpoint)) {
        figures.kind = QStringLiteral("unicast");
        // The last segment without its ";parameters" (a session identifier, say) names the format.
        const QString name = QUrl(endpoint.unicastUrl).path().section(QLatin1Char('/'), -1).section(QLatin1Char(';'), 0, 0);
        // For a path /live/index.m3u8;session=5 the name is index.m3u8, hence HLS; a name without
        // that ending counts as plain HTTP. A query does not disturb this, as QUrl::path leaves it
        // out.
        const bool playlist = name.endsWith(QLatin1String(".m3u8"), Qt::CaseInsensitive);
        figures.format = playlist ? QStringLiteral("HLS") : QStringLiteral("HTTP");
    } else {
        figures.kind = QStringLiteral("multicast");
        figures.format = endpoint.protocol;
    }
    figures.endpoint = endpointUrl(endpoint);
    QStringList sources;
    for (const StreamPath &path : endpoint.paths) {
        // A path that names no source adds nothing, so the list can be shorter than paths and its
        // order does not number them.
        if (!path.source.isEmpty())
            sources << path.source;
    }
    figures.sources = sources.join(QStringLiteral(", "));
    figures.position = position;
    figures.endpointCount = count;
    return figures;
}

StreamStatistics simulatedStatistics()
{
    QRandomGenerator *random = QRandomGenerator::global();
    StreamStatistics figures;
    figures.bitsPerSecond = simulatedByteCount();
    figures.packetsReceived = random->bounded(100000);
    // bounded excludes its upper end, so the added 1 lets a full tenth be lost and keeps the bound
    // above zero when nothing was received: 50 000 received gives 0 to 5000 lost. Recovered and
    // unrecovered then add up to the lost ones.
    figures.packetsLost = random->bounded(int(figures.packetsReceived / 10 + 1));
    figures.fecRecovered = random->bounded(int(figures.packetsLost + 1));
    figures.fecUnrecovered = figures.packetsLost - figures.fecRecovered;
    figures.width = 1280;
    figures.height = 720;
    figures.framesPerSecond = 30;
    return figures;
}

void RateMeter::add(qint64 timeMs, quint64 total)
{
    // A smaller total means that the counter began again, and a time that is not later means that
    // the clock did. The old samples are dropped, since perSecond subtracts unsigned totals and
    // divides by the time between them.
    if (!m_samples.empty() && (total < m_samples.back().second || timeMs <= m_samples.back().first))
        m_samples.clear();
    // With a window of 10 000 ms, samples up to 10 500 ms old stay. The newest two stay whatever
    // their distance, so there is still a rate after a long gap.
    m_samples.emplace_back(timeMs, total);
    // A sample may be a little late; one up to a twentieth of the window past it still counts.
    while (m_samples.size() > 2 && timeMs - m_samples.front().first > m_windowMs + m_windowMs / 20)
        m_samples.pop_front();
}

double RateMeter::perSecond() const
{
    // One sample gives no difference to measure; -1 tells callers that there is no rate yet, while
    // 0 means that nothing arrived.
    if (m_samples.size() < 2)
        return -1;
    const auto &oldest = m_samples.front();
    const auto &newest = m_samples.back();
    // From 1 000 000 to 1 250 000 over 2000 ms gives 125 000 a second. The divisor is above zero
    // because add keeps the times strictly rising.
    return double(newest.second - oldest.second) * 1000.0 / double(newest.first - oldest.first);
}

void StatisticsSampler::start(PipelineSource pipeline, ByteSource bytes, int intervalMs)
{
    m_pipeline = std::move(pipeline);
    m_bytes = std::move(bytes);
    m_samplesPerLogLine = samplesPerLogLine();
    m_clock.start();
    // A baseline at time 0 lets the first tick already give a rate. On a later start it also
    // empties the meter, as 0 is not later than any sample held.
    if (m_bytes)
        m_byteRate.add(0, m_bytes());
    // Started again while the timer runs, the sampler takes the new sources and keeps its interval
    // and connection; a second connection would emit two samples a tick.
    if (m_timer.isActive())
        return;
    connect(&m_timer, &QTimer::timeout, this, [this] { emit sampled(sample(m_clock.elapsed())); });
    m_timer.start(intervalMs);
}

void StatisticsSampler::setPlace(const StreamStatistics &place)
{
    // m_place is what the next sample starts from. m_latest gets the new place at once as well and
    // keeps its measured figures, so it does not name the old endpoint until the next tick.
    for (StreamStatistics *figures : {&m_place, &m_latest}) {
        figures->kind = place.kind;
        figures->format = place.format;
        figures->endpoint = place.endpoint;
        figures->sources = place.sources;
        figures->position = place.position;
        figures->endpointCount = place.endpointCount;
    }
}

// elapsedMs dates the sample for the rate meters and for the latency choice alike, so it has to
// come from a single clock that runs forward.
StreamStatistics StatisticsSampler::sample(qint64 elapsedMs)
{
    // Starting from the place and not from the last sample keeps old measurements out: what cannot
    // be read this time shows as unmeasured.
    StreamStatistics figures = m_place;
    if (m_paths) {
        figures.paths = m_paths();
        // Meters belong to paths by index. Resizing adds empty ones for new paths and drops those
        // beyond the end; the others keep their samples.
        m_pathByteRates.resize(size_t(figures.paths.size()));
        for (int i = 0; i < figures.paths.size(); ++i) {
            RateMeter &rate = m_pathByteRates[size_t(i)];
            rate.add(elapsedMs, quint64(figures.paths[i].bytes));
            // Until a path's meter holds two samples its rate is -1, and the path keeps the figure
            // its source gave.
            if (rate.perSecond() >= 0)
                figures.paths[i].bitsPerSecond = rate.perSecond() * bitsPerByte;
        }
    }
    if (m_audioTrack)
        figures.audioTrack = m_audioTrack();
    // This source writes into the figures itself, unlike the others, which return a value.
    if (m_encryption)
        m_encryption(figures);
    if (m_bytes) {
        m_byteRate.add(elapsedMs, m_bytes());
        const double bytesPerSecond = m_byteRate.perSecond();
        if (bytesPerSecond >= 0)
            figures.bitsPerSecond = bytesPerSecond * bitsPerByte;
    }
    // Without a pipeline the sample still carries its place and whatever the sources above gave.
    if (GstElement *pipeline = m_pipeline ? m_pipeline() : nullptr) {
        readJitterBuffers(pipeline, figures);
        if (figures.packetsLate >= 0) {
            // The jitter buffers must have been read before this. follow may change the latency,
            // so it is read back afterwards and the sample shows the one now in use. A pipeline
            // without jitter buffers skips both.
            m_latency.follow(pipeline, elapsedMs, figures.jitterMs, figures.packetsLate);
            figures.latencyMs = m_latency.latencyMs();
        }
        readFecDecoders(pipeline, figures);
        readDecoder(pipeline, figures);
        readColourConversion(pipeline, figures);
        // The lookup returns a reference, which the pointer releases, or null while the pipeline
        // has no element of that name; readPicture takes a null sink.
        const GstElementPtr sink(gst_bin_get_by_name(GST_BIN(pipeline), "glsink"));
        readPicture(pipeline, sink.get(), figures);
        // Not every sink has this property, and g_object_get would log a warning at each sample
        // for one that lacks it.
        if (sink && g_object_class_find_property(G_OBJECT_GET_CLASS(sink.get()), "stats")) {
            // The total is added at each sample, even while the caps give a frame rate, so the
            // meter already has a history when they stop doing so.
            if (const GstStructurePtr stats = statsOf(sink.get()))
                m_frameRate.add(elapsedMs, uint64Field(stats.get(), "rendered"));
            // Caps without a frame rate (VP8 in RTP carries none): count what the sink shows.
            if (figures.framesPerSecond < 0 && figures.width > 0)
                figures.framesPerSecond = m_frameRate.perSecond();
        }
    }
    // Stored before the caller emits sampled, so m_latest already matches the figures a slot
    // receives.
    m_latest = figures;
    // With 10 samples a line, the tenth sample writes the first one, then the twentieth. The debug
    // log and the journal get the same summary.
    if (++m_samplesSinceLog >= m_samplesPerLogLine) {
        m_samplesSinceLog = 0;
        const QString summary = figures.summary();
        qDebug().noquote() << "Stream statistics:" << summary;
        journalStatistics(JournalRecord::Statistics, figures, QStringLiteral("Stream statistics: ") + summary);
    }
    return figures;
}
