#include "platform/separateanswer.h"

#include <QElapsedTimer>
#include <QtGlobal>

#ifndef Q_OS_WIN
#include <cerrno>
#include <csignal>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace Platform {

SeparateAnswer::~SeparateAnswer()
{
    endChild(false);
}

#ifdef Q_OS_WIN
SeparateAnswer::SeparateAnswer(const std::function<QByteArray()> &work) : m_work(work) {}

QByteArray SeparateAnswer::take(int)
{
    if (!m_taken) {
        m_taken = true;
        m_answer = m_work();
    }
    return m_answer;
}

void SeparateAnswer::endChild(bool) {}
#else
SeparateAnswer::SeparateAnswer(const std::function<QByteArray()> &work)
{
    int ends[2];
    if (::pipe(ends) != 0)
        return;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ends[0]);
        const QByteArray answer = work();
        for (qsizetype written = 0; written < answer.size();) {
            const ssize_t n = ::write(ends[1], answer.constData() + written, size_t(answer.size() - written));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            written += n;
        }
        ::_exit(0);
    }
    ::close(ends[1]);
    if (child < 0) {
        ::close(ends[0]);
        return;
    }
    m_child = child;
    m_pipe = ends[0];
}

QByteArray SeparateAnswer::take(int timeoutMs)
{
    if (m_taken)
        return m_answer;
    m_taken = true;
    QElapsedTimer clock;
    clock.start();
    QByteArray received;
    bool ended = false; // the child closed its end: the answer is whole
    while (m_pipe >= 0 && !ended) {
        const qint64 left = timeoutMs - clock.elapsed();
        if (left <= 0)
            break;
        pollfd waiting{m_pipe, POLLIN, 0};
        const int ready = ::poll(&waiting, 1, int(left));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            break;
        char chunk[512];
        const ssize_t n = ::read(m_pipe, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            ended = true;
        else
            received.append(chunk, int(n));
    }
    if (ended)
        m_answer = received;
    endChild(ended);
    return m_answer;
}

void SeparateAnswer::endChild(bool answered)
{
    if (m_pipe >= 0)
        ::close(m_pipe);
    m_pipe = -1;
    if (m_child <= 0)
        return;
    const auto child = pid_t(m_child);
    m_child = -1;
    // A child that has answered is on its way out: it gets a moment to end on its own. One that
    // has not is ended.
    constexpr int answeredChildMs = 200;
    for (int waited = 0; answered && waited < answeredChildMs; ++waited) {
        const pid_t reaped = ::waitpid(child, nullptr, WNOHANG);
        if (reaped == child || (reaped < 0 && errno != EINTR))
            return;
        ::usleep(1000);
    }
    ::kill(child, SIGKILL);
    while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
}
#endif

} // namespace Platform
