/*
 * Picks a decoder in one pass over the candidates. Software is the answer when none qualifies. The
 * watchdog is separate: keyframeIn() starts its wait, pictureOut() ends it and expired() only
 * reads.
 */
#include "pipeline/video/decoderchoice.h"

#include <algorithm>
#include <gst/gst.h>

namespace {
// Graphics-chip decoders in order of preference where ranks are equal.
const std::vector<QString> &wellKnownHardware(VideoCodec codec)
{
    static const std::vector<QString> h264 = {QStringLiteral("vah264dec"), QStringLiteral("nvh264dec"),
                                              QStringLiteral("v4l2slh264dec"), QStringLiteral("vaapih264dec")};
    static const std::vector<QString> vp8 = {QStringLiteral("vavp8dec"), QStringLiteral("nvvp8dec"),
                                             QStringLiteral("v4l2slvp8dec"), QStringLiteral("vaapivp8dec")};
    return codec == VideoCodec::H264 ? h264 : vp8;
}

int preference(VideoCodec codec, const QString &name)
{
    const std::vector<QString> &known = wellKnownHardware(codec);
    // The position is the preference, lower being better: nvh264dec gives 1 for H.264, and an
    // unlisted name gives the list's size, 4, behind all listed ones.
    return int(std::find(known.begin(), known.end(), name) - known.begin());
}

bool wellKnown(VideoCodec codec, const QString &name)
{
    return preference(codec, name) < int(wellKnownHardware(codec).size());
}
} // namespace

QString softwareDecoder(VideoCodec codec)
{
    return codec == VideoCodec::H264 ? QStringLiteral("avdec_h264") : QStringLiteral("vp8dec");
}

bool softwareDecodingRequested(const QString &decoderSetting)
{
    return decoderSetting.trimmed().compare(QLatin1String("software"), Qt::CaseInsensitive) == 0;
}

DecoderChoice chooseDecoder(VideoCodec codec, const std::vector<DecoderCandidate> &offered, bool forceSoftware)
{
    const DecoderChoice software{softwareDecoder(codec), false};
    if (forceSoftware)
        return software;
    const DecoderCandidate *best = nullptr;
    for (const DecoderCandidate &candidate : offered) {
        if (!candidate.hardware || (candidate.rank <= GST_RANK_NONE && !wellKnown(codec, candidate.name)))
            continue;
        // With equal ranks vah264dec (0) replaces nvh264dec (1) whatever the order offered; on a
        // full tie the earlier candidate stays.
        if (!best || candidate.rank > best->rank
            || (candidate.rank == best->rank && preference(codec, candidate.name) < preference(codec, best->name)))
            best = &candidate;
    }
    return best ? DecoderChoice{best->name, true} : software;
}

void DecoderWatchdog::keyframeIn(qint64 nowMs)
{
    // Later keyframes must not move the start, or a stream with frequent ones would never expire.
    if (m_firstKeyframeMs < 0)
        m_firstKeyframeMs = nowMs;
}

bool DecoderWatchdog::expired(qint64 nowMs) const
{
    // One picture ends the watch for good. With a patience of 2000, a first keyframe at 500
    // expires at 2500, not at 2499.
    return !m_pictureSeen && m_firstKeyframeMs >= 0 && nowMs - m_firstKeyframeMs >= m_patienceMs;
}
