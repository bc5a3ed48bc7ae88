#include "platform/platform.h"

#include <QCoreApplication>
#include <QDebug>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace {

#ifndef Q_OS_WIN
// [0] written by the signal handler, [1] read on the GUI thread.
int terminationPipe[2] = {-1, -1};

// Runs on whichever thread the signal lands; does only async-signal-safe work.
void onTerminationSignal(int)
{
    const int savedErrno = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(terminationPipe[0], &byte, 1);
    errno = savedErrno;
}

// An X display is remote when it names a host: the part before the last ':' is neither empty
// (":0", a local socket) nor "unix" ("unix:0"). "localhost:10.0", what ssh's X forwarding sets,
// counts as remote too: the picture goes to the desktop the user logged in from.
bool isRemoteDisplay(const QString &display)
{
    const int colon = display.lastIndexOf(QLatin1Char(':'));
    if (colon <= 0)
        return false;
    return display.left(colon) != QLatin1String("unix");
}
#endif

} // namespace

namespace Platform {

QString key()
{
#ifdef Q_OS_WIN
    return QStringLiteral("Win");
#else
    return QStringLiteral("Linux");
#endif
}

bool isRemoteSession()
{
#ifdef Q_OS_WIN
    return GetSystemMetrics(SM_REMOTESESSION) != 0;
#else
    return qEnvironmentVariableIsSet("XRDP_SESSION") || isRemoteDisplay(qEnvironmentVariable("DISPLAY"));
#endif
}

QString audioSinkElement()
{
#ifdef Q_OS_WIN
    return QStringLiteral("directsoundsink");
#else
    return QStringLiteral("autoaudiosink");
#endif
}

QString userName()
{
#ifdef Q_OS_WIN
    return qEnvironmentVariable("USERNAME");
#else
    return qEnvironmentVariable("USER");
#endif
}

void quitOnTerminationRequest()
{
#ifndef Q_OS_WIN
    QCoreApplication *app = QCoreApplication::instance();
    if (!app) {
        qWarning() << "quitOnTerminationRequest: no application object yet";
        return;
    }
    if (terminationPipe[0] != -1)
        return;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, terminationPipe) != 0) {
        qWarning() << "quitOnTerminationRequest: socketpair failed:" << strerror(errno);
        terminationPipe[0] = terminationPipe[1] = -1;
        return;
    }
    auto *notifier = new QSocketNotifier(terminationPipe[1], QSocketNotifier::Read, app);
    QObject::connect(notifier, &QSocketNotifier::activated, app, [] {
        char buffer[64];
        while (::read(terminationPipe[1], buffer, sizeof buffer) > 0) {
        }
        qDebug() << "Termination requested, leaving the event loop";
        QCoreApplication::quit();
    });

    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
        if (::sigaction(signalNumber, &action, nullptr) != 0)
            qWarning() << "quitOnTerminationRequest: cannot handle signal" << signalNumber;
    }
#endif
}

void ignoreBrokenPipes()
{
#ifndef Q_OS_WIN
    ::signal(SIGPIPE, SIG_IGN);
#endif
}

} // namespace Platform
