#pragma once

#include <QtGlobal>

// When a periodic record falls due on a session clock that a timer reads every tick: the record of
// each period goes out at the first tick that reaches its due time, or comes within half a tick of
// it (a timer may fire a little early), and the next one is due a period after that due time, not
// after the tick. So none is skipped for a tick that comes early and none doubled for one that comes
// late; after a stall of several periods one record goes out and the schedule moves on to the next
// due time ahead. The first record is due a period after the start unless firstDueMs says earlier
// (0: at the first tick); the later ones fall a period apart from the start all the same. A plain
// value; whoever owns it.
class RecordSchedule {
public:
    RecordSchedule(qint64 periodMs, qint64 tickMs) : RecordSchedule(periodMs, tickMs, periodMs) {}
    RecordSchedule(qint64 periodMs, qint64 tickMs, qint64 firstDueMs)
        : m_periodMs(periodMs), m_earlyMs(tickMs / 2), m_dueMs(firstDueMs)
    {
    }

    // Whether the tick at elapsedMs writes a record; moves on to the next due time when it does.
    bool takeDue(qint64 elapsedMs)
    {
        if (elapsedMs + m_earlyMs < m_dueMs)
            return false;
        while (m_dueMs <= elapsedMs + m_earlyMs)
            m_dueMs = (m_dueMs / m_periodMs + 1) * m_periodMs;
        return true;
    }

private:
    qint64 m_periodMs;
    qint64 m_earlyMs;
    qint64 m_dueMs;
};
