// When the JSON record falls due, on a simulated clock: every 60 s of the session, never skipped
// for a tick that comes early, never doubled for one that comes late.
#include "pipeline/stats/recordschedule.h"

#include <QtTest>

namespace {
// Feeds made-up session times to a RecordSchedule and notes for which of them takeDue() says that
// a record is due. The schedule is built from the interval, the tick spacing and, where given, the
// first due time, and it remembers between calls what it has handed out. Each data row therefore
// makes its own schedule and passes rising times. One test checks the number and spacing of
// records over a long run, the other the exact answer to each tick.
constexpr qint64 minuteMs = 60000;
constexpr qint64 tickMs = 5000;
} // namespace

class TestRecordSchedule : public QObject {
    Q_OBJECT
private slots:
    // Ticks every 5 s for 5 minutes, each off its beat by the given pattern of ms.
    void fiveMinutes_data()
    {
        QTest::addColumn<QList<qint64>>("offsets");
        QTest::addRow("on time") << QList<qint64>{0};
        QTest::addRow("always 1 ms early") << QList<qint64>{-1};
        QTest::addRow("always 40 ms late") << QList<qint64>{40};
        QTest::addRow("early and late by turns") << QList<qint64>{-30, 45, -2, 700, -900};
        // The empty list selects the growing offset in fiveMinutes().
        QTest::addRow("drifting late, 12 ms a tick") << QList<qint64>{};
    }
    void fiveMinutes()
    {
        QFETCH(QList<qint64>, offsets);
        RecordSchedule schedule(minuteMs, tickMs);
        QList<qint64> writtenAt;
        // 5 * 60000 / 5000 makes 60 ticks.
        for (int tick = 1; tick * tickMs <= 5 * minuteMs; ++tick) {
            // The drift reaches 720 ms at tick 60. A pattern repeats by tick number: tick 24 takes
            // entry 24 % 5 = 4, comes 900 ms early at 119100 and still counts as minute two.
            const qint64 offset = offsets.isEmpty() ? 12 * tick : offsets.at(tick % offsets.size());
            const qint64 elapsedMs = tick * tickMs + offset;
            if (schedule.takeDue(elapsedMs))
                writtenAt << elapsedMs;
        }
        // Checked first, since the loop below reads five entries.
        QCOMPARE(writtenAt.size(), 5);
        for (int minute = 1; minute <= 5; ++minute)
            QVERIFY2(qAbs(writtenAt.at(minute - 1) - minute * minuteMs) < tickMs, qPrintable(QString::number(writtenAt.at(minute - 1))));
    }

    // Single ticks around the due times.
    void ticks_data()
    {
        QTest::addColumn<qint64>("firstDueMs");
        QTest::addColumn<QList<qint64>>("ticks");
        QTest::addColumn<QList<bool>>("written");
        QTest::addRow("the first minute, then its next tick")
            << minuteMs << QList<qint64>{55000, 60000, 65000} << QList<bool>{false, true, false};
        QTest::addRow("early by a ms, then the minute's own tick comes late")
            << minuteMs << QList<qint64>{59999, 64990} << QList<bool>{true, false};
        // At 185000 three due times have passed, but they give one record, and the next falls due
        // at 240000.
        QTest::addRow("a stall of three minutes: one record, then the next minute's")
            << minuteMs << QList<qint64>{5000, 185000, 190000, 240000} << QList<bool>{false, true, false, true};
        // Half a tick is 2500 ms: 57000 is 3000 ms early and waits.
        QTest::addRow("more than half a tick early waits for the next tick")
            << minuteMs << QList<qint64>{57000, 62000} << QList<bool>{false, true};
        // 57600 is only 2400 ms early, so it takes the minute's record and 60000 gets none.
        QTest::addRow("the first at the first tick, then the minutes as ever")
            << qint64(0) << QList<qint64>{4990, 10000, 57600, 60000, 65000, 120000}
            << QList<bool>{true, false, true, false, false, true};
        // After the first record the schedule returns to whole minutes: 60000 is written, 80000 is
        // not.
        QTest::addRow("the first due off the minute, then the minutes")
            << qint64(20000) << QList<qint64>{20000, 25000, 60000, 80000, 120000}
            << QList<bool>{true, false, true, false, true};
    }
    void ticks()
    {
        QFETCH(qint64, firstDueMs);
        QFETCH(QList<qint64>, ticks);
        QFETCH(QList<bool>, written);
        RecordSchedule schedule(minuteMs, tickMs, firstDueMs);
        for (int i = 0; i < ticks.size(); ++i)
            QCOMPARE(schedule.takeDue(ticks.at(i)), written.at(i));
    }
};

QTEST_APPLESS_MAIN(TestRecordSchedule)
#include "tst_recordschedule.moc"
