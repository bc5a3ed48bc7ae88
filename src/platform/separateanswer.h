#pragma once

#include <QByteArray>
#include <functional>

namespace Platform {

// An answer worked out apart from this process, so that what the work loads (a graphics driver and
// its compiler, some 15 MB that would stay for the process's life) stays out of it, and a work
// that crashes takes only itself down.
// Linux: the work starts at once in a child process forked from this one (make the object before
// any other thread starts); the child writes the work's answer to a pipe and ends without running
// this process's exit handlers. Windows: the work runs in this process when the answer is first
// asked for. Made, asked and destroyed on one thread.
class SeparateAnswer {
public:
    explicit SeparateAnswer(const std::function<QByteArray()> &work);
    SeparateAnswer(const SeparateAnswer &) = delete;
    SeparateAnswer &operator=(const SeparateAnswer &) = delete;
    // Ends a child that has not answered, and reaps it.
    ~SeparateAnswer();

    // The work's answer, waiting at most timeoutMs for it the first time; empty where the work
    // gave none in time (it failed, crashed or hung). Later calls give the same.
    QByteArray take(int timeoutMs);

private:
    // Closes the pipe and reaps the child, ending it unless it answered (answered) and ends soon.
    void endChild(bool answered);

    std::function<QByteArray()> m_work; // Windows: run when asked
    QByteArray m_answer;
    bool m_taken = false;
    long long m_child = -1; // Linux: the child's process id while it is not reaped
    int m_pipe = -1;        // Linux: the reading end of the child's answer
};

} // namespace Platform
