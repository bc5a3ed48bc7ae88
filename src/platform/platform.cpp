#include "platform/platform.h"

#include <QCoreApplication>
#include <QDebug>

#include <QDir>
#include <QFile>

#ifdef Q_OS_WIN
#include <windows.h>
#include <aclapi.h>

#include <memory>
#include <vector>
#else
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <malloc.h>
#include <sys/socket.h>
#include <sys/stat.h>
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

#ifdef Q_OS_WIN
// The account this process runs as, in a buffer that holds its TOKEN_USER; empty on failure.
std::vector<char> processUser()
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return {};
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<char> buffer(size);
    const bool got = size > 0 && GetTokenInformation(token, TokenUser, buffer.data(), size, &size);
    CloseHandle(token);
    return got ? buffer : std::vector<char>();
}

// The user themselves or the administrator.
bool isTrustedAccount(PSID sid, PSID user)
{
    return EqualSid(sid, user) || IsWellKnownSid(sid, WinBuiltinAdministratorsSid)
           || IsWellKnownSid(sid, WinLocalSystemSid) || IsWellKnownSid(sid, WinCreatorOwnerSid);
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

QString untrustedFileReason(const QFile &file)
{
#ifdef Q_OS_WIN
    const std::vector<char> userBuffer = processUser();
    if (userBuffer.empty())
        return QStringLiteral("the current user cannot be determined");
    PSID user = reinterpret_cast<const TOKEN_USER *>(userBuffer.data())->User.Sid;
    const std::wstring name = QDir::toNativeSeparators(file.fileName()).toStdWString();
    if (GetFileAttributesW(name.c_str()) & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE))
        return QStringLiteral("is not a regular file");
    PSID owner = nullptr;
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetNamedSecurityInfoW(name.c_str(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
                              &owner, nullptr, &dacl, nullptr, &descriptor)
        != ERROR_SUCCESS)
        return QStringLiteral("its owner and permissions cannot be read");
    const std::unique_ptr<void, decltype(&LocalFree)> ownsDescriptor(descriptor, &LocalFree);
    if (!owner || !isTrustedAccount(owner, user))
        return QStringLiteral("is owned by another user");
    if (!dacl)
        return QStringLiteral("may be written by anyone");   // no access list grants everyone everything
    const ACCESS_MASK writeRights = FILE_WRITE_DATA | FILE_APPEND_DATA | WRITE_DAC | WRITE_OWNER | DELETE
                                    | GENERIC_WRITE | GENERIC_ALL;
    for (DWORD i = 0; i < dacl->AceCount; ++i) {
        void *entry = nullptr;
        if (!GetAce(dacl, i, &entry))
            return QStringLiteral("its permissions cannot be read");
        const auto *header = static_cast<const ACE_HEADER *>(entry);
        if (header->AceType != ACCESS_ALLOWED_ACE_TYPE || (header->AceFlags & INHERIT_ONLY_ACE))
            continue;
        auto *allowed = static_cast<ACCESS_ALLOWED_ACE *>(entry);
        if ((allowed->Mask & writeRights) && !isTrustedAccount(reinterpret_cast<PSID>(&allowed->SidStart), user))
            return QStringLiteral("may be written by other users");
    }
    return {};
#else
    struct stat st {};
    if (::fstat(file.handle(), &st) != 0)
        return QStringLiteral("cannot be examined: ") + QString::fromLocal8Bit(strerror(errno));
    if (!S_ISREG(st.st_mode))
        return QStringLiteral("is not a regular file");
    if (st.st_uid != ::geteuid() && st.st_uid != 0)
        return QStringLiteral("is owned by another user (uid %1)").arg(st.st_uid);
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return QStringLiteral("may be written by group or others (mode %1)").arg(st.st_mode & 07777, 4, 8, QLatin1Char('0'));
    return {};
#endif
}

std::FILE *openPrivateBinary(const QString &path, bool forWriting)
{
#ifdef Q_OS_WIN
    return _wfopen(reinterpret_cast<const wchar_t *>(path.utf16()), forWriting ? L"wb" : L"rb");
#else
    const QByteArray name = QFile::encodeName(path);
    if (!forWriting)
        return std::fopen(name.constData(), "rbe");
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return nullptr;
    std::FILE *file = ::fdopen(fd, "wb");
    if (!file)
        ::close(fd);
    return file;
#endif
}

bool openPrivateForAppend(QFile &file, QString *narrowedFrom)
{
    const QIODevice::OpenMode mode = QIODevice::Append | QIODevice::Text;
#ifdef Q_OS_WIN
    Q_UNUSED(narrowedFrom)
    return file.open(mode);
#else
    // Non-blocking so that a FIFO in the file's place cannot hold the open; refused below.
    const int fd = ::open(QFile::encodeName(file.fileName()).constData(),
                          O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd < 0)
        return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    constexpr mode_t othersMayAccess = S_IRWXG | S_IRWXO;
    if ((st.st_mode & othersMayAccess) != 0 && ::fchmod(fd, S_IRUSR | S_IWUSR) == 0 && narrowedFrom)
        *narrowedFrom = QStringLiteral("%1").arg(st.st_mode & 07777, 4, 8, QLatin1Char('0'));
    // Opened again by name, so that the file keeps it; it must be the file just examined.
    struct stat opened {};
    const bool same = file.open(mode) && ::fstat(file.handle(), &opened) == 0 && opened.st_dev == st.st_dev
                      && opened.st_ino == st.st_ino;
    ::close(fd);
    if (!same) {
        file.close();
        return false;
    }
    return true;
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

void keepNewFilesPrivate()
{
#ifndef Q_OS_WIN
    ::umask(S_IRWXG | S_IRWXO);
#endif
}

void tuneAllocatorForLongRuns()
{
#ifndef Q_OS_WIN
    // Setting the threshold at all stops glibc from raising it (and the trim threshold) each time
    // a mapped block is freed. Above a 1080p frame's copy with the decoder's padding.
    constexpr int largeBlockBytes = 16 * 1024 * 1024;
    if (::mallopt(M_MMAP_THRESHOLD, largeBlockBytes) != 1)
        qDebug() << "The allocator keeps its own threshold for large blocks";
    // The main thread's arena and one for all others. A streaming thread allocates about one
    // block a frame, so the threads seldom wait for each other.
    constexpr int arenaCount = 2;
    if (::mallopt(M_ARENA_MAX, arenaCount) != 1)
        qDebug() << "The allocator keeps its own number of arenas";
#endif
}

} // namespace Platform
