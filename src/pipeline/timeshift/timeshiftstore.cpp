/*
 * Records a demuxer's input into segment files and lets readers on other threads follow it. The
 * pad probe passes each buffer to write(), which gathers them into chunks; endChunk() flushes a
 * chunk, enters it in the ring and wakes the readers, then drops old segments and opens a new file
 * when the ring asks for one. Readers learn from locate() and next() what they may read, and wait
 * in waitForMore() at the end. The ring, the open file and the chunk counters are used under
 * m_lock.
 */
#include "pipeline/timeshift/timeshiftstore.h"

#include "platform/platform.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QStorageInfo>

namespace {
// One checkpoint a quarter second: where a reader can start, and how soon it sees new bytes.
constexpr qint64 chunkMs = 250;

void makePrivateFolder(const QString &folder)
{
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}
} // namespace

qint64 timeShiftNowMs()
{
    // GLib counts in microseconds: 5250000 becomes 5250.
    return g_get_monotonic_time() / 1000;
}

TimeShiftStore::TimeShiftStore(const QString &folder) : m_folder(folder)
{
    // What a run before left, had it no chance to remove it.
    QDir(m_folder).removeRecursively();
}

TimeShiftStore::~TimeShiftStore()
{
    close();
}

QString TimeShiftStore::defaultFolder()
{
    // One place whatever the program file is called: ~/.cache/Orvex/timeshift on Linux.
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/Orvex/timeshift");
}

void TimeShiftStore::setLimits(const TimeShiftLimits &limits)
{
    const std::lock_guard<std::mutex> lock(m_lock);
    closeFile();
    // The old files go before the ring is replaced: it alone knows their numbers, and the new ring
    // counts from 0 again.
    removeSegments([this] {
        std::vector<int> all;
        for (const TimeShiftSegment &segment : m_ring.segments())
            all.push_back(segment.number);
        return all;
    }());
    m_ring = TimeShiftRing(limits);
    if (limits.windowMs > 0 && !m_closed)
        makePrivateFolder(m_folder);
    else
        QDir(m_folder).removeRecursively();
}

QString TimeShiftStore::segmentPath(int number) const
{
    return m_folder + QStringLiteral("/segment-%1.ts").arg(number, 6, 10, QLatin1Char('0'));
}

void TimeShiftStore::write(qint64 nowMs, const guint8 *data, gsize size)
{
    const std::lock_guard<std::mutex> lock(m_lock);
    if (m_closed)
        return;
    // Decided before the bytes are written, so they belong to the new chunk: with a chunk begun at
    // 1000, a buffer at 1240 joins it and one at 1250 starts the next. Without a file each buffer
    // comes here, to ask whether one may be opened.
    if (!m_file || nowMs - m_chunkStartMs >= chunkMs)
        endChunk(nowMs);
    if (!m_file)
        return;
    if (std::fwrite(data, 1, size, m_file) == size) {
        m_chunkBytes += qint64(size);
        return;
    }
    // A disk that filled up under the store: what was written stays readable, the rest is a gap.
    closeFile();
    m_ring.markGap();
}

void TimeShiftStore::endChunk(qint64 nowMs)
{
    // The bytes must leave the stdio buffer before the ring counts them, or a reader would be sent
    // to bytes the file does not hold yet.
    if (m_file && m_chunkBytes > 0 && std::fflush(m_file) == 0) {
        m_ring.appended(m_chunkStartMs, nowMs, m_chunkBytes);
        m_written.notify_all();
    }
    m_chunkBytes = 0;
    m_chunkStartMs = nowMs;
    // Runs even when nothing is being written, so old segments also leave while the disk is short.
    removeSegments(m_ring.expire(nowMs));
    const TimeShiftRing::Write plan = m_ring.planWrite(nowMs);
    if (plan == TimeShiftRing::Write::Append && m_file)
        return;
    closeFile();
    if (plan == TimeShiftRing::Write::Skip)
        return;
    // The free space is measured before the dropped files are deleted, because openSegment() adds
    // their bytes itself; deleting them first would count them twice.
    const TimeShiftRing::Opening opening = m_ring.openSegment(nowMs, QStorageInfo(m_folder).bytesAvailable());
    removeSegments(opening.dropped);
    // True only on a change: opened after being short, or short after being open. The receiver
    // runs with m_lock held, so it must not call back into the store's locking methods.
    if (opening.opened == m_diskWasShort && m_diskShort)
        m_diskShort(!opening.opened);
    m_diskWasShort = !opening.opened;
    if (!opening.opened)
        return;
    m_file = Platform::openPrivateBinary(segmentPath(opening.number), true);
    // The ring already holds a segment for this file; the gap closes it, so no chunk is entered
    // there and the next buffer asks for a new one.
    if (!m_file)
        m_ring.markGap();
}

void TimeShiftStore::markGap()
{
    const std::lock_guard<std::mutex> lock(m_lock);
    // Hands over the unfinished chunk, so that readers get the stream right up to the break.
    if (m_file && m_chunkBytes > 0 && std::fflush(m_file) == 0)
        m_ring.appended(m_chunkStartMs, timeShiftNowMs(), m_chunkBytes);
    m_chunkBytes = 0;
    closeFile();
    m_ring.markGap();
    m_written.notify_all();
}

void TimeShiftStore::close()
{
    {
        const std::lock_guard<std::mutex> lock(m_lock);
        if (m_closed)
            return;
        // Set under the lock: a write() that comes later returns at once, so no new file appears
        // while the folder is removed below. The destructor's second call ends at the check above.
        m_closed = true;
        closeFile();
        m_written.notify_all();
    }
    QDir(m_folder).removeRecursively();
}

void TimeShiftStore::closeFile()
{
    if (m_file)
        std::fclose(m_file);
    m_file = nullptr;
}

void TimeShiftStore::removeSegments(const std::vector<int> &numbers) const
{
    for (const int number : numbers)
        QFile::remove(segmentPath(number));
}

qint64 TimeShiftStore::reachMs(qint64 nowMs) const
{
    const std::lock_guard<std::mutex> lock(m_lock);
    return m_ring.isEmpty() ? 0 : std::max<qint64>(0, nowMs - m_ring.oldestMs());
}

std::optional<TimeShiftReadPoint> TimeShiftStore::locate(qint64 timeMs) const
{
    const std::lock_guard<std::mutex> lock(m_lock);
    return m_ring.locate(timeMs);
}

TimeShiftRing::Next TimeShiftStore::next(int number, qint64 offset) const
{
    const std::lock_guard<std::mutex> lock(m_lock);
    return m_ring.next(number, offset);
}

void TimeShiftStore::waitForMore(int timeoutMs) const
{
    std::unique_lock<std::mutex> lock(m_lock);
    // The wait can end without new bytes, by timeout or a spurious wakeup, so the caller has to
    // ask next() again.
    if (!m_closed)
        m_written.wait_for(lock, std::chrono::milliseconds(timeoutMs));
}

namespace {

// Streaming thread of the demuxer's sink pad.
GstPadProbeReturn record_cb(GstPad *, GstPadProbeInfo *info, gpointer data)
{
    auto *store = static_cast<TimeShiftStore *>(data);
    // Taken once, so all buffers of a list carry the same arrival time.
    const qint64 nowMs = timeShiftNowMs();
    const auto writeBuffer = [store, nowMs](GstBuffer *buffer) {
        GstMapInfo map;
        if (!gst_buffer_map(buffer, &map, GST_MAP_READ))
            return;
        store->write(nowMs, map.data, map.size);
        gst_buffer_unmap(buffer, &map);
    };
    // Upstream may push single buffers or whole lists, and the probe is set for both.
    if (info->type & GST_PAD_PROBE_TYPE_BUFFER) {
        writeBuffer(GST_PAD_PROBE_INFO_BUFFER(info));
    } else if (GstBufferList *list = GST_PAD_PROBE_INFO_BUFFER_LIST(info)) {
        const guint count = gst_buffer_list_length(list);
        for (guint i = 0; i < count; ++i)
            writeBuffer(gst_buffer_list_get(list, i));
    }
    return GST_PAD_PROBE_OK;
}
} // namespace

PadProbe recordTransportStream(GstElement *pipeline, TimeShiftStore *store)
{
    // Both lookups return a reference of their own, which the owning pointers release on return.
    const GstElementPtr demux(GST_IS_BIN(pipeline) ? gst_bin_get_by_name(GST_BIN(pipeline), "demux") : nullptr);
    const GstPadPtr sink(demux ? gst_element_get_static_pad(demux.get(), "sink") : nullptr);
    if (!sink)
        return PadProbe();
    return addPadProbe(sink.get(), GstPadProbeType(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_BUFFER_LIST), record_cb,
                       store);
}
