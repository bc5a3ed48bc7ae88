#pragma once

#include "pipeline/gst/gstowners.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <gst/gst.h>
#include <mutex>
#include <vector>

// The audio tracks of a transport stream. Every AAC pad the demuxer "demux" adds is decoded on a
// branch of its own into a sink pad of the input-selector "audioselector"; the selector's active
// pad is the track that plays. A switch only moves the active pad: the pipeline plays on, and the
// volume and mute after the selector stay as they are. Each track's language comes from the
// stream's tags (the ISO 639 language descriptor of its PMT entry).
//
//                    +--> queue --> aacparse --> avdec_aac --> audioconvert --+
// demux "audio_..." -+                                                        +--> audioselector --> ...
//                    +--> (one branch per track) ---------------------------+
//
// The demuxer's streaming thread adds tracks and learns their languages and then calls
// `changed`, which must only post on; everything else runs on the GUI thread. The lock guards
// the tracks between the two.
class AudioTracks {
public:
    using Changed = std::function<void()>;

    AudioTracks() = default;
    AudioTracks(const AudioTracks &) = delete;
    AudioTracks &operator=(const AudioTracks &) = delete;

    // Follows the tracks of pipeline from now on. False when it has no "demux" and "audioselector"
    // (a custom description): then there are no tracks. The pipeline must not play yet.
    bool attach(GstElement *pipeline, Changed changed);

    // The tracks' languages (normalisedLanguage; empty where a track names none), in stream order.
    QStringList languages() const;
    // Plays the track at position; out of range: nothing changes.
    void select(int position);
    // "de (2 of 3)": the track that plays, for the statistics; empty while there is none or the
    // stream has only one.
    QString describeCurrent() const;

private:
    struct Track {
        GstPadPtr selectorPad;
        QString language;
        PadProbe tagProbe; // on the demuxer's pad
    };
    struct TagProbeData {
        AudioTracks *tracks;
        size_t position;
    };

    static void pad_added_cb(GstElement *demux, GstPad *pad, gpointer data);
    static GstPadProbeReturn tag_probe_cb(GstPad *pad, GstPadProbeInfo *info, gpointer data);
    // Streaming thread: decodes the demuxer's pad into a new sink pad of the selector.
    void addTrack(GstPad *demuxPad);
    void learnLanguage(size_t position, const GstTagList *tags);

    GstElement *m_pipeline = nullptr; // borrowed from the helper, which outlives this
    GstElementPtr m_selector;
    Changed m_changed;
    mutable std::mutex m_lock;
    std::vector<Track> m_tracks;
    int m_current = -1;
    // Declared last: disconnected first, before the tracks go.
    SignalConnection m_padAdded;
};
