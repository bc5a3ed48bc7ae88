#include "platform/runtimefolder.h"

#include <QDebug>
#include <QDir>
#include <QFile>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {
#ifndef Q_OS_WIN
// Why the folder may not hold the instance files, or empty when it may: a real folder (no
// symbolic link) of this user that the user may write, and, when ownerOnly, with no permission
// for group or others.
QString folderProblem(const QString &path, bool ownerOnly)
{
    struct stat st {};
    const QByteArray native = QFile::encodeName(path);
    if (::lstat(native.constData(), &st) != 0)
        return QStringLiteral("it cannot be made");
    if (!S_ISDIR(st.st_mode))
        return QStringLiteral("it is no folder");
    if (st.st_uid != ::geteuid())
        return QStringLiteral("another user owns it");
    if (ownerOnly && (st.st_mode & 077) != 0)
        return QStringLiteral("others may use it (mode %1)").arg(st.st_mode & 07777, 4, 8, QLatin1Char('0'));
    if (::access(native.constData(), W_OK | X_OK) != 0)
        return QStringLiteral("it is not writable");
    return {};
}

// The folder parent/orvex-UID, made private if missing; its problem, if any, in problem.
QString ownFolder(const QString &parent, QString *problem)
{
    const QString folder = parent + QStringLiteral("/orvex-") + QString::number(::geteuid());
    ::mkdir(QFile::encodeName(folder).constData(), 0700);
    *problem = folderProblem(folder, true);
    return folder;
}

QString cacheFolder()
{
    const QString xdg = qEnvironmentVariable("XDG_CACHE_HOME");
    if (QDir::isAbsolutePath(xdg))
        return xdg;
    const QString home = QDir::homePath();
    return home.isEmpty() || home == QDir::rootPath() ? QString() : home + QStringLiteral("/.cache");
}
#endif
} // namespace

namespace Platform {

QString privateRuntimeFolder()
{
#ifdef Q_OS_WIN
    return QDir::tempPath();
#else
    const QString xdg = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (QDir::isAbsolutePath(xdg) && folderProblem(xdg, false).isEmpty())
        return xdg;
    QString problem;
    const QString shared = ownFolder(QDir::tempPath(), &problem);
    if (problem.isEmpty())
        return shared;
    const QString cache = cacheFolder();
    if (cache.isEmpty() || !QDir().mkpath(cache)) {
        qWarning().noquote() << QStringLiteral("Refusing the runtime folder %1: %2; no cache folder to use instead")
                                    .arg(shared, problem);
        return {};
    }
    QString cacheProblem;
    const QString own = ownFolder(cache, &cacheProblem);
    qWarning().noquote() << QStringLiteral("Refusing the runtime folder %1: %2; using %3").arg(shared, problem, own);
    if (!cacheProblem.isEmpty()) {
        qWarning().noquote() << QStringLiteral("Refusing the runtime folder %1 too: %2").arg(own, cacheProblem);
        return {};
    }
    return own;
#endif
}

} // namespace Platform
