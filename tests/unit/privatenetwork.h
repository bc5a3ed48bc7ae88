#pragma once

// Puts the test process into a network namespace of its own whose loopback interface is up, so
// that whatever the test serves and sends stays inside it. False where the system gives the
// process none (neither root nor user namespaces); the test then skips.
#include <QProcess>
#include <QStringList>

#include <sched.h>

inline bool enterPrivateNetwork()
{
    if (unshare(CLONE_NEWNET) != 0 && unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0)
        return false;
    return QProcess::execute(QStringLiteral("ip"), {QStringLiteral("link"), QStringLiteral("set"), QStringLiteral("lo"),
                                                     QStringLiteral("up")})
           == 0;
}
