#pragma once

#include <QtGlobal>
#include <deque>
#include <optional>
#include <vector>

// How much of the received stream the time-shift store keeps, and in what pieces.
struct TimeShiftLimits {
    qint64 windowMs = 0;         // how far back the attendee may go; 0: nothing is kept
    qint64 maxBytes = 0;         // the store's files together never hold more
    qint64 segmentMs = 0;        // one file holds at most this long a stretch of the stream
    qint64 segmentBytes = 0;     // and about this many bytes (a checkpoint's worth more at most)
    qint64 diskReserveBytes = 0; // free space left to the rest of the system after a new segment
};

// The limits for a window of so many minutes (0 or less: none): segments of 10 s (a quarter of a
// short window), 64 MB each, 8 GB in all, and 512 MB of the disk left free.
TimeShiftLimits timeShiftLimits(double minutes);

// The stream's bytes from offset on arrived at timeMs or later.
struct TimeShiftCheckpoint {
    qint64 timeMs;
    qint64 offset;
};

// One file of the store.
struct TimeShiftSegment {
    int number;
    qint64 startMs; // when its first bytes arrived
    qint64 endMs;   // when its last bytes arrived
    qint64 bytes;
    // The stream broke off before it (a failover, a fallback, a short disk): reading does not run
    // on into it from the segment before.
    bool afterGap;
    std::vector<TimeShiftCheckpoint> checkpoints;
};

// A place to read from: a segment's file and an offset in it.
struct TimeShiftReadPoint {
    int number;
    qint64 offset;
    qint64 timeMs; // when the bytes there arrived
};

// The ring of segment files that holds the last windowMs of the stream, on a clock the caller
// gives (milliseconds). The writer hands over the bytes in chunks (appended), each a checkpoint;
// a new segment opens when the open one is full or old, and opening drops the segments that the
// window, the byte cap or the disk need gone. The reader asks where to read on (next).
// Not thread-safe: the store holds it under its lock.
class TimeShiftRing {
public:
    explicit TimeShiftRing(const TimeShiftLimits &limits) : m_limits(limits) {}

    enum class Write {
        Append,     // into the open segment
        NewSegment, // openSegment first
        Skip,       // nothing is kept now (no window, or the disk was short a moment ago)
    };
    // What a chunk arriving at nowMs needs.
    Write planWrite(qint64 nowMs) const;

    struct Opening {
        bool opened = false; // false: the disk is short even without the store's oldest segments
        int number = -1;
        std::vector<int> dropped; // segments whose files go
    };
    // Opens a segment at nowMs on a disk with freeDiskBytes free. Drops the oldest segments while
    // the byte cap or the disk needs the room; a disk short even so opens nothing, marks a gap and
    // skips writing for a segment's time before it is asked again.
    Opening openSegment(qint64 nowMs, qint64 freeDiskBytes);
    // A chunk of bytes, received from startMs to nowMs, is in the open segment's file.
    void appended(qint64 startMs, qint64 nowMs, qint64 bytes);
    // Drops the segments that began longer than the window before nowMs, the open one never.
    std::vector<int> expire(qint64 nowMs);
    // The stream broke off: the next chunk starts a segment of its own, marked as after a gap.
    void markGap();

    bool isEmpty() const { return m_segments.empty(); }
    qint64 oldestMs() const { return m_segments.empty() ? 0 : m_segments.front().startMs; }
    qint64 newestMs() const { return m_segments.empty() ? 0 : m_segments.back().endMs; }
    qint64 totalBytes() const;
    const std::deque<TimeShiftSegment> &segments() const { return m_segments; }

    // Where to start reading to see the stream as it arrived at timeMs: the last checkpoint at
    // or before it; a time in a gap or before the oldest segment starts at the next segment's
    // beginning. None when nothing of the stream at or after timeMs is kept.
    std::optional<TimeShiftReadPoint> locate(qint64 timeMs) const;

    struct Next {
        enum class Kind {
            Read, // point.offset onwards holds available bytes
            Wait, // the reader is at the end of what is written
            Gap,  // the stream broke off after this segment: start again at point
            Lost, // the segment was dropped under the reader: start again at the oldest, point
        } kind;
        TimeShiftReadPoint point{};
        qint64 available = 0;
    };
    // What follows offset in segment number for a reader.
    Next next(int number, qint64 offset) const;

private:
    void dropOldest(std::vector<int> &dropped);

    TimeShiftLimits m_limits;
    std::deque<TimeShiftSegment> m_segments;
    int m_nextNumber = 0;
    bool m_open = false;     // the last segment takes chunks
    bool m_gap = false;      // the next segment follows a gap
    qint64 m_skipUntilMs = -1; // the disk was short: no segment is opened before then
};
