#pragma once

#include <QString>
#include <QtGlobal>
#include <vector>

// Which video decoder a stream gets, and when a hardware decoder has given up. Plain decisions:
// the GStreamer side (decoderbin) lists what the registry offers and reads the clock.

enum class VideoCodec { H264, Vp8 };

// A decoder element the registry offers for a stream's caps.
struct DecoderCandidate {
    QString name;          // element factory name
    int rank = 0;          // the factory's GstRank
    bool hardware = false; // its class names "Hardware"
};

struct DecoderChoice {
    QString name;
    bool hardware = false;
};

// The decoder used where no hardware decoder is offered, and in place of one that failed.
QString softwareDecoder(VideoCodec codec);

// Whether the value of ORVEX_DECODER asks for software decoding ("software", in any case).
bool softwareDecodingRequested(const QString &decoderSetting);

// The hardware decoder of the highest rank among those offered (rank NONE counts only for the
// well-known graphics-chip decoders, which some plugins register without one; on equal ranks the
// VA-API, NVIDIA and V4L2 stateless decoders come before others), or the software decoder where
// none is offered or software decoding is forced.
DecoderChoice chooseDecoder(VideoCodec codec, const std::vector<DecoderCandidate> &offered, bool forceSoftware);

// Decides when a hardware decoder that swallows the stream without producing pictures has failed:
// no picture within the patience after the first keyframe it was given. Not thread-safe; the
// caller guards it. Times are milliseconds of one monotonic clock.
class DecoderWatchdog {
public:
    static constexpr qint64 defaultPatienceMs = 2000;
    explicit DecoderWatchdog(qint64 patienceMs = defaultPatienceMs) : m_patienceMs(patienceMs) {}

    void keyframeIn(qint64 nowMs);
    void pictureOut() { m_pictureSeen = true; }
    bool expired(qint64 nowMs) const;

private:
    qint64 m_patienceMs;
    qint64 m_firstKeyframeMs = -1;
    bool m_pictureSeen = false;
};
