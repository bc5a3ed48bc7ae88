// The time-shift store's ring and the attendee's place behind live, on a simulated clock.
#include "pipeline/timeshift/timeshiftposition.h"
#include "pipeline/timeshift/timeshiftring.h"

#include <QtTest>

namespace {
constexpr qint64 megabyte = 1024 * 1024;
constexpr qint64 plentyOfDisk = 1024 * 1024 * megabyte;

// A window of 40 s in 10-s segments of at most 10 MB, 25 MB in all, 5 MB of the disk left free.
TimeShiftLimits smallLimits()
{
    TimeShiftLimits limits;
    limits.windowMs = 40000;
    limits.segmentMs = 10000;
    limits.segmentBytes = 10 * megabyte;
    limits.maxBytes = 25 * megabyte;
    limits.diskReserveBytes = 5 * megabyte;
    return limits;
}

// Writes as the store does: a chunk every 250 ms of bytesPerChunk, from fromMs to toMs, on a disk
// with freeDisk free besides the store's own files; returns the segments dropped on the way.
std::vector<int> record(TimeShiftRing &ring, qint64 fromMs, qint64 toMs, qint64 bytesPerChunk,
                        qint64 freeDisk = plentyOfDisk)
{
    std::vector<int> dropped;
    for (qint64 now = fromMs; now < toMs; now += 250) {
        const std::vector<int> expired = ring.expire(now);
        dropped.insert(dropped.end(), expired.begin(), expired.end());
        const TimeShiftRing::Write plan = ring.planWrite(now);
        if (plan == TimeShiftRing::Write::Skip)
            continue;
        if (plan == TimeShiftRing::Write::NewSegment) {
            const TimeShiftRing::Opening opening = ring.openSegment(now, freeDisk - ring.totalBytes());
            dropped.insert(dropped.end(), opening.dropped.begin(), opening.dropped.end());
            if (!opening.opened)
                continue;
        }
        ring.appended(now, now + 250, bytesPerChunk);
    }
    return dropped;
}
} // namespace

class TestTimeShift : public QObject {
    Q_OBJECT
private slots:
    // What the ring holds after recording for a while.
    void ring_data()
    {
        QTest::addColumn<qint64>("recordMs");
        QTest::addColumn<qint64>("bytesPerChunk");
        QTest::addColumn<qint64>("freeDisk");
        QTest::addColumn<int>("segments");
        QTest::addColumn<qint64>("oldestMs");
        // 400 kB a second, 20 s: two segments, nothing dropped.
        QTest::addRow("inside the window") << qint64(20000) << qint64(100000) << plentyOfDisk << 2 << qint64(0);
        // 100 s: the segments that began more than 40 s ago are gone.
        QTest::addRow("the window drops the oldest") << qint64(100000) << qint64(100000) << plentyOfDisk << 4 << qint64(60000);
        // 4 MB a second: 10-MB segments of 2.5 s, and 25 MB in all hold at most one and a half of them
        // beside the one being written.
        QTest::addRow("the byte cap drops the oldest") << qint64(30000) << megabyte << plentyOfDisk << 2 << qint64(25000);
        // 20 MB free: at 20 s a new segment and the reserve fit only once the oldest goes.
        QTest::addRow("a short disk drops the oldest for room") << qint64(30000) << qint64(100000) << 20 * megabyte << 2 << qint64(10000);
        // Less than a segment and the reserve: nothing is kept.
        QTest::addRow("a full disk keeps nothing") << qint64(30000) << megabyte / 4 << 4 * megabyte << 0 << qint64(0);
    }
    void ring()
    {
        QFETCH(qint64, recordMs);
        QFETCH(qint64, bytesPerChunk);
        QFETCH(qint64, freeDisk);
        QFETCH(int, segments);
        QFETCH(qint64, oldestMs);
        TimeShiftRing ring(smallLimits());
        record(ring, 0, recordMs, bytesPerChunk, freeDisk);
        QCOMPARE(int(ring.segments().size()), segments);
        QCOMPARE(ring.oldestMs(), oldestMs);
        QVERIFY(ring.totalBytes() <= smallLimits().maxBytes);
        if (!ring.isEmpty())
            QVERIFY(recordMs - ring.oldestMs() <= smallLimits().windowMs);
    }

    void noWindowKeepsNothing()
    {
        TimeShiftRing ring(timeShiftLimits(0));
        QCOMPARE(ring.planWrite(1000), TimeShiftRing::Write::Skip);
        QVERIFY(!timeShiftLimits(-1).windowMs);
        QCOMPARE(timeShiftLimits(0.5).segmentMs, qint64(7500));
        QCOMPARE(timeShiftLimits(30).segmentMs, qint64(10000));
    }

    // A disk that is short is asked again only a segment's time later, and then writing goes on
    // after a gap.
    void diskShortThenFreeAgain()
    {
        TimeShiftRing ring(smallLimits());
        QVERIFY(!ring.openSegment(0, megabyte).opened);
        QCOMPARE(ring.planWrite(5000), TimeShiftRing::Write::Skip);
        QCOMPARE(ring.planWrite(10000), TimeShiftRing::Write::NewSegment);
        QVERIFY(ring.openSegment(10000, plentyOfDisk).opened);
    }

    // Where a reader starts for a time, and where it goes on.
    void reading()
    {
        TimeShiftRing ring(smallLimits());
        record(ring, 0, 20000, 1000);
        ring.markGap();
        record(ring, 25000, 30000, 1000);
        QCOMPARE(int(ring.segments().size()), 3);
        const int first = ring.segments().at(0).number;
        const int second = ring.segments().at(1).number;
        const int third = ring.segments().at(2).number;

        // The checkpoint at or before the time; in the gap, the next segment's start.
        const std::optional<TimeShiftReadPoint> at = ring.locate(3100);
        QVERIFY(at);
        QCOMPARE(at->number, first);
        QCOMPARE(at->timeMs, qint64(3000));
        QCOMPARE(at->offset, qint64(12 * 1000));
        const std::optional<TimeShiftReadPoint> inGap = ring.locate(22000);
        QVERIFY(inGap);
        QCOMPARE(inGap->number, third);
        QCOMPARE(inGap->offset, qint64(0));
        QVERIFY(!ring.locate(31000));

        // Read on within a segment, into the next, stop at the gap, wait at the end.
        TimeShiftRing::Next next = ring.next(first, 1000);
        QCOMPARE(next.kind, TimeShiftRing::Next::Kind::Read);
        QCOMPARE(next.available, qint64(40 * 1000 - 1000));
        next = ring.next(first, 40 * 1000);
        QCOMPARE(next.kind, TimeShiftRing::Next::Kind::Read);
        QCOMPARE(next.point.number, second);
        next = ring.next(second, 40 * 1000);
        QCOMPARE(next.kind, TimeShiftRing::Next::Kind::Gap);
        QCOMPARE(next.point.number, third);
        QCOMPARE(next.point.timeMs, qint64(25000));
        QCOMPARE(ring.next(third, 20 * 1000).kind, TimeShiftRing::Next::Kind::Wait);

        // A reader whose segment was dropped starts again at the oldest.
        record(ring, 30000, 75000, 1000);
        next = ring.next(first, 0);
        QCOMPARE(next.kind, TimeShiftRing::Next::Kind::Lost);
        QCOMPARE(next.point.number, ring.segments().front().number);
    }

    // The attendee's steps, each row from live at 100 s with a store reaching back reachMs.
    void position_data()
    {
        QTest::addColumn<QString>("steps"); // p: pause, r: resume, b: 10 s back, f: 10 s on, l: live, w: 20 s pass
        QTest::addColumn<qint64>("reachMs");
        QTest::addColumn<int>("mode");
        QTest::addColumn<qint64>("behindMs");
        QTest::addColumn<QString>("clock");
        const int live = int(TimeShiftPosition::Mode::Live);
        const int paused = int(TimeShiftPosition::Mode::Paused);
        const int behind = int(TimeShiftPosition::Mode::Behind);
        QTest::addRow("pause 20 s: paused, 20 s behind") << "pw" << qint64(600000) << paused << qint64(20000) << "00:20";
        QTest::addRow("pause 20 s and resume: behind 20 s, and stays") << "pwrw" << qint64(600000) << behind << qint64(20000) << "00:20";
        QTest::addRow("then back 10 s") << "pwrb" << qint64(600000) << behind << qint64(30000) << "00:30";
        QTest::addRow("then on 30 s: live again") << "pwrfff" << qint64(600000) << live << qint64(0) << "00:00";
        QTest::addRow("LIVE after a pause") << "pwrl" << qint64(600000) << live << qint64(0) << "00:00";
        QTest::addRow("back from live") << "bb" << qint64(600000) << behind << qint64(20000) << "00:20";
        QTest::addRow("on from live stays live") << "f" << qint64(600000) << live << qint64(0) << "00:00";
        QTest::addRow("back further than the store reaches") << "bbbb" << qint64(25000) << behind << qint64(25000) << "00:25";
        QTest::addRow("no store: resume is live") << "pwr" << qint64(0) << live << qint64(0) << "00:00";
        QTest::addRow("paused past the store's reach resumes at its oldest") << "pwwwr" << qint64(45000) << behind << qint64(45000) << "00:45";
        QTest::addRow("a step while paused plays") << "pwb" << qint64(600000) << behind << qint64(30000) << "00:30";
    }
    void position()
    {
        QFETCH(QString, steps);
        QFETCH(qint64, reachMs);
        QFETCH(int, mode);
        QFETCH(qint64, behindMs);
        QFETCH(QString, clock);
        TimeShiftPosition position;
        qint64 now = 100000;
        for (const QChar step : steps) {
            switch (step.toLatin1()) {
            case 'p': position.pause(now); break;
            case 'r': position.resume(now, reachMs); break;
            case 'b': position.step(now, -10000, reachMs); break;
            case 'f': position.step(now, 10000, reachMs); break;
            case 'l': position.goLive(); break;
            case 'w': now += 20000; break;
            }
        }
        QCOMPARE(int(position.mode()), mode);
        QCOMPARE(position.behindMs(now), behindMs);
        QCOMPARE(behindLiveClock(position.behindMs(now)), clock);
    }

    void clockText_data()
    {
        QTest::addColumn<qint64>("behindMs");
        QTest::addColumn<QString>("text");
        QTest::addRow("seconds") << qint64(9999) << "00:09";
        QTest::addRow("minutes") << qint64(135000) << "02:15";
        QTest::addRow("an hour on") << qint64(3735000) << "1:02:15";
        QTest::addRow("never negative") << qint64(-5000) << "00:00";
    }
    void clockText()
    {
        QFETCH(qint64, behindMs);
        QFETCH(QString, text);
        QCOMPARE(behindLiveClock(behindMs), text);
    }
};

QTEST_GUILESS_MAIN(TestTimeShift)
#include "tst_timeshift.moc"
