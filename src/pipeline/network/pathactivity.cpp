/*
 * Works out each path's silence from samples of its packet total: update() notes when a total last
 * changed and reports only the changes of state. allSilent() and figures() measure against the
 * time of the latest update(), not the present.
 */
#include "pipeline/network/pathactivity.h"

PathActivity::PathActivity(int pathCount, qint64 silenceMs, qint64 timeoutMs, qint64 startMs)
    : m_paths(pathCount), m_silenceMs(silenceMs), m_timeoutMs(timeoutMs), m_nowMs(startMs)
{
    for (Path &path : m_paths)
        path.lastPacketMs = startMs;
}

QVector<PathActivity::Change> PathActivity::update(qint64 nowMs, const QVector<quint64> &totals)
{
    m_nowMs = nowMs;
    QVector<Change> changes;
    for (int i = 0; i < m_paths.size() && i < totals.size(); ++i) {
        Path &path = m_paths[i];
        const qint64 quietMs = nowMs - path.lastPacketMs;
        if (totals.at(i) != path.total) {
            path.total = totals.at(i);
            path.lastPacketMs = nowMs;
            if (path.silent)
                changes.append({i, false, quietMs});
            path.silent = false;
        } else if (!path.silent && quietMs >= m_silenceMs) {
            // With a limit of 1000 ms and the last change seen at 4000, a sample at 5000 gives
            // quietMs 1000 and reports silence; the flag keeps later samples from reporting it
            // again.
            path.silent = true;
            changes.append({i, true, quietMs});
        }
    }
    return changes;
}

bool PathActivity::allSilent() const
{
    if (m_timeoutMs <= 0)
        return false; // no timeout: the endpoint never fails for silence
    for (const Path &path : m_paths) {
        if (m_nowMs - path.lastPacketMs < m_timeoutMs)
            return false;
    }
    // Without paths the loop proves nothing, so the answer is false.
    return !m_paths.isEmpty();
}

QVector<PathFigures> PathActivity::figures() const
{
    QVector<PathFigures> figures;
    for (const Path &path : m_paths)
        figures.append({qint64(path.total), path.silent ? (m_nowMs - path.lastPacketMs) / 1000 : -1});
    return figures;
}
