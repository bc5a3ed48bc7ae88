#pragma once

#include "pipeline/gst/gstowners.h"
#include "pipeline/timeshift/timeshiftring.h"

#include <QString>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <gst/gst.h>
#include <mutex>
#include <optional>

// The clock of the time-shift store and its readers: monotonic milliseconds, the same on every
// thread.
qint64 timeShiftNowMs();

// The time-shift store on disk: the transport stream as received, in a ring of segment files
// (TimeShiftRing) in a private folder of the user's cache ("timeshift", 0700; files 0600). The
// folder is emptied when the store is made (what a run before left) and removed when it closes.
//
// Threads: write() runs on the streaming thread of the recorded pad, the readers (next, locate,
// waitForMore) on their appsrc's thread, the rest on the GUI thread. One lock guards the ring and
// the open file; the writer takes it once a buffer.
class TimeShiftStore {
public:
    // folder: where the segment files go; it is made private and emptied.
    explicit TimeShiftStore(const QString &folder);
    ~TimeShiftStore();
    TimeShiftStore(const TimeShiftStore &) = delete;
    TimeShiftStore &operator=(const TimeShiftStore &) = delete;

    // "Orvex/timeshift" in the user's cache folder.
    static QString defaultFolder();

    // GUI thread, before anything is recorded. A window of 0 keeps nothing.
    void setLimits(const TimeShiftLimits &limits);
    // Called on the writing thread when a segment cannot be opened for want of disk space (true),
    // and when one opens again after that (false). Set before recording.
    void setDiskShortReceiver(std::function<void(bool diskShort)> receiver) { m_diskShort = std::move(receiver); }

    // Writing thread: bytes of the stream that arrived at nowMs.
    void write(qint64 nowMs, const guint8 *data, gsize size);
    // The stream broke off (its pipeline stops, another takes over or none): what follows is a
    // segment of its own after a gap.
    void markGap();
    // GUI thread, at exit: nothing is written any more and the folder goes.
    void close();

    QString folder() const { return m_folder; }
    QString segmentPath(int number) const;
    // How far back from nowMs the store reaches; 0 while it holds nothing.
    qint64 reachMs(qint64 nowMs) const;
    std::optional<TimeShiftReadPoint> locate(qint64 timeMs) const;
    TimeShiftRing::Next next(int number, qint64 offset) const;
    // Reader: waits up to timeoutMs for the next chunk to be written.
    void waitForMore(int timeoutMs) const;

private:
    // Under the lock: the chunk so far into the ring, then the next segment where one is due.
    void endChunk(qint64 nowMs);
    void removeSegments(const std::vector<int> &numbers) const;
    void closeFile();

    const QString m_folder;
    mutable std::mutex m_lock;
    mutable std::condition_variable m_written;
    TimeShiftRing m_ring{TimeShiftLimits()};
    std::FILE *m_file = nullptr;
    qint64 m_chunkStartMs = 0;
    qint64 m_chunkBytes = 0;
    bool m_closed = false;
    bool m_diskWasShort = false;
    std::function<void(bool diskShort)> m_diskShort;
};

// Records the transport stream that enters the pipeline's demuxer "demux" into store, until the
// returned probe goes; nothing where the pipeline has no "demux". store outlives the probe.
PadProbe recordTransportStream(GstElement *pipeline, TimeShiftStore *store);
