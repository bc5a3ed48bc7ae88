/*
 * Does the bookkeeping for a ring of segment files without touching a file. The writer asks
 * planWrite(), opens a segment where told to, and reports each finished chunk with appended();
 * markGap() ends the open segment when the stream breaks off. Segments leave from the front, and
 * their numbers go back to the caller, who deletes the files. A reader finds its start with
 * locate() and then goes from segment to segment with next().
 */
#include "pipeline/timeshift/timeshiftring.h"

#include <algorithm>

namespace {
constexpr qint64 megabyte = 1024 * 1024;
constexpr qint64 longestSegmentMs = 10000;
} // namespace

TimeShiftLimits timeShiftLimits(double minutes)
{
    TimeShiftLimits limits;
    if (!(minutes > 0))
        return limits;
    limits.windowMs = qint64(minutes * 60000);
    // A window of 0.5 minutes is 30000 ms and gives segments of 7500 ms; from 40000 ms on the 10 s
    // cap holds. The lower bound of 1 keeps a tiny window from giving segments of no length.
    limits.segmentMs = std::min(longestSegmentMs, std::max<qint64>(1, limits.windowMs / 4));
    limits.segmentBytes = 64 * megabyte;
    limits.maxBytes = 8192 * megabyte;
    limits.diskReserveBytes = 512 * megabyte;
    return limits;
}

TimeShiftRing::Write TimeShiftRing::planWrite(qint64 nowMs) const
{
    if (m_limits.windowMs <= 0 || (!m_open && nowMs < m_skipUntilMs))
        return Write::Skip;
    if (!m_open)
        return Write::NewSegment;
    const TimeShiftSegment &open = m_segments.back();
    if (nowMs - open.startMs >= m_limits.segmentMs || open.bytes >= m_limits.segmentBytes)
        return Write::NewSegment;
    return Write::Append;
}

void TimeShiftRing::dropOldest(std::vector<int> &dropped)
{
    dropped.push_back(m_segments.front().number);
    m_segments.pop_front();
    // The segment after a dropped one has nothing before it to run on from.
    if (!m_segments.empty())
        m_segments.front().afterGap = false;
}

TimeShiftRing::Opening TimeShiftRing::openSegment(qint64 nowMs, qint64 freeDiskBytes)
{
    Opening opening;
    // Closed first, so that expire() may drop the last segment too.
    m_open = false;
    opening.dropped = expire(nowMs);
    // Makes room for a whole new segment, not just for its first chunk, as the cap is not checked
    // again while it fills.
    while (!m_segments.empty() && totalBytes() + m_limits.segmentBytes > m_limits.maxBytes)
        dropOldest(opening.dropped);
    const qint64 needed = m_limits.segmentBytes + m_limits.diskReserveBytes;
    qint64 freeBytes = freeDiskBytes;
    while (freeBytes < needed && !m_segments.empty()) {
        // The dropped files are still on the disk, so their bytes are added by hand. With 500 MB
        // free and 576 MB needed, two segments of 64 MB go, which makes 628 MB.
        freeBytes += m_segments.front().bytes;
        dropOldest(opening.dropped);
    }
    if (freeBytes < needed) {
        // The loop above ends short only when no segment is left, so the store is empty here.
        m_gap = true;
        m_skipUntilMs = nowMs + m_limits.segmentMs;
        return opening;
    }
    const bool afterGap = m_gap && !m_segments.empty();
    m_segments.push_back({m_nextNumber++, nowMs, nowMs, 0, afterGap, {}});
    m_gap = false;
    m_open = true;
    opening.opened = true;
    opening.number = m_segments.back().number;
    return opening;
}

void TimeShiftRing::appended(qint64 startMs, qint64 nowMs, qint64 bytes)
{
    if (!m_open || bytes <= 0)
        return;
    TimeShiftSegment &open = m_segments.back();
    // The offset is taken before the chunk's bytes are added, so it points at the chunk's first
    // byte.
    open.checkpoints.push_back({std::max(startMs, open.startMs), open.bytes});
    open.bytes += bytes;
    open.endMs = std::max(open.endMs, nowMs);
}

std::vector<int> TimeShiftRing::expire(qint64 nowMs)
{
    std::vector<int> dropped;
    const size_t keep = m_open ? 1 : 0;
    // A segment goes whole once its start is too old: with a window of 30000 at 100000, those
    // begun before 70000 go.
    while (m_segments.size() > keep && m_segments.front().startMs < nowMs - m_limits.windowMs)
        dropOldest(dropped);
    return dropped;
}

void TimeShiftRing::markGap()
{
    m_open = false;
    m_gap = true;
}

qint64 TimeShiftRing::totalBytes() const
{
    qint64 total = 0;
    for (const TimeShiftSegment &segment : m_segments)
        total += segment.bytes;
    return total;
}


std::optional<TimeShiftReadPoint> TimeShiftRing::locate(qint64 timeMs) const
{
    for (const TimeShiftSegment &segment : m_segments) {
        if (segment.checkpoints.empty() || segment.endMs < timeMs)
            continue;
        if (segment.startMs >= timeMs)
            return TimeShiftReadPoint{segment.number, 0, segment.startMs};
        // Finds the first checkpoint later than timeMs; the one before it is the start. With
        // checkpoints at 0, 250 and 500, a time of 300 starts at 250.
        const auto after = std::upper_bound(segment.checkpoints.cbegin(), segment.checkpoints.cend(), timeMs,
                                            [](qint64 time, const TimeShiftCheckpoint &c) { return time < c.timeMs; });
        if (after == segment.checkpoints.cbegin())
            return TimeShiftReadPoint{segment.number, 0, segment.startMs};
        return TimeShiftReadPoint{segment.number, (after - 1)->offset, (after - 1)->timeMs};
    }
    return std::nullopt;
}

TimeShiftRing::Next TimeShiftRing::next(int number, qint64 offset) const
{
    const auto segment = std::find_if(m_segments.cbegin(), m_segments.cend(),
                                      [number](const TimeShiftSegment &kept) { return kept.number == number; });
    // Numbers are not used twice within a ring, so one that is not found belongs to a dropped
    // segment.
    if (segment == m_segments.cend()) {
        if (m_segments.empty())
            return {Next::Kind::Wait};
        const TimeShiftSegment &oldest = m_segments.front();
        return {Next::Kind::Lost, {oldest.number, 0, oldest.startMs}};
    }
    if (offset < segment->bytes)
        return {Next::Kind::Read, {number, offset, segment->endMs}, segment->bytes - offset};
    // Only the last segment grows, so one with a follower is read to its end here. The follower
    // may have no chunk yet, and then Read comes with 0 bytes available.
    const auto following = segment + 1;
    if (following == m_segments.cend())
        return {Next::Kind::Wait, {number, offset, segment->endMs}};
    if (following->afterGap)
        return {Next::Kind::Gap, {following->number, 0, following->startMs}};
    return {Next::Kind::Read, {following->number, 0, following->startMs}, following->bytes};
}
