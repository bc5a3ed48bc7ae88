#pragma once

#include "pipeline/audio/audiotracks.h"
#include "pipeline/media/pipelinehelper.h"
#include "pipeline/timeshift/timeshiftstore.h"

#include <atomic>
#include <cstdio>
#include <gst/app/gstappsrc.h>

// Plays the time-shift store's transport stream from a point, as the live stream's pipeline
// would, with a picture for the window's video element (its own "glsink") and the sound:
//
// appsrc "timeshiftsource" --> tsdemux "demux" --> video/x-h264 --> queue --> h264parse
//     --> orvexdecodebin --> videoconvert --> glupload --> qmlglsink "glsink"
//                          +--> each AAC track --> ... --> input-selector "audioselector"
//                              --> audioconvert --> volume "volume" --> audio sink
//
// The source's thread reads the store's files in order and waits at the end of what is written;
// where the store marks a gap (or dropped the segment read), the stream ends and interrupted()
// says where to go on. Every sink runs startDelayMs behind the stream's clock, so that nothing is
// late while the pipeline starts; the caller reads that much later into the store to make up.
// GUI thread, but for the source's reads.
class TimeShiftPlayback : public PipelineHelper {
    Q_OBJECT
public:
    static constexpr qint64 startDelayMs = 1000;

    // store outlives the playback. audioTrack: the position of the track to play, where several.
    TimeShiftPlayback(TimeShiftStore *store, const TimeShiftReadPoint &from, int audioTrack);
    ~TimeShiftPlayback() override;

    GstElement *pipeline() override;
    void destroyPipeline() override;
    void selectAudioTrack(int position) override;
    // Holds the picture where it is (false) or plays on.
    void setRunning(bool running);

signals:
    // The store's stream broke off (a gap) or lost what was read: play on from the stream as it
    // arrived at timeMs.
    void interrupted(qint64 timeMs);
    // An element failed; the text is GStreamer's.
    void failed(const QString &reason);

private:
    static void need_data_cb(GstAppSrc *source, guint length, gpointer data);
    static GstBusSyncReply bus_sync_cb(GstBus *bus, GstMessage *message, gpointer data);
    static void deep_element_added_cb(GstBin *bin, GstBin *subBin, GstElement *element, gpointer data);
    // The source's thread: pushes the next bytes of the store, or ends the stream at a gap.
    void feed(GstAppSrc *source);
    void closeFile();

    TimeShiftStore *m_store;
    TimeShiftReadPoint m_point;
    int m_audioTrack;
    std::FILE *m_file = nullptr; // the segment m_point is in, read by the source's thread
    std::atomic<bool> m_stopping{false};
    std::atomic<qint64> m_resumeAtMs{0};
    AudioTracks m_audioTracks;
    SignalConnection m_sinkAdded;
};
