#include "app/localinstanceapplication.h"

#include "platform/platform.h"
#include "platform/runtimefolder.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDebug>
#include <QDir>
#include <QHash>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QThread>
#include <QTimer>
#include <QtEndian>

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

// Files in the runtime folder, all named after the instance key:
//   <key>.lock    held by the primary for its whole life; the kernel drops its native lock when the
//                 owner dies, which is how an abandoned lock is told from a live one
//   <key>.guard   held for a few milliseconds while a copy decides its role, and while the primary
//                 closes its server, so that deciding, taking over and leaving never interleave
//   <key>.socket  the primary's local server (a named pipe on Windows)
//
// A secondary sends one frame per connection: the magic "ORVX", the payload length as a
// big-endian 32-bit number, the payload. The primary answers a complete frame with one byte.
// Everything here runs on the GUI thread: the server, its sockets and their timers live there.

namespace {

constexpr char frameMagic[4] = {'O', 'R', 'V', 'X'};
constexpr int frameHeaderSize = 8;
constexpr quint32 maxFrameSize = 1024 * 1024;
constexpr char frameAck = '\x06';
// Connections still waiting for a complete frame; a newer one evicts the oldest beyond this.
constexpr int maxOpenConnections = 64;
// The guard is only ever held for a moment: older than this, its owner is gone.
constexpr int guardStaleMs = 5000;

// "orvex-<user>-<hash>": one primary per user and application identity. The readable user part
// keeps Windows pipe names, which are machine-wide, apart between users.
QString instanceKey(const QString &userData)
{
    QString user = Platform::userName();
#ifndef Q_OS_WIN
    if (user.isEmpty())
        user = QString::number(::geteuid());
#endif
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const QString &part : {user, QCoreApplication::organizationName(),
                                QCoreApplication::applicationName(), userData}) {
        hash.addData(part.toUtf8());
        hash.addData("\0", 1);
    }
    for (QChar &c : user) {
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('-') && c != QLatin1Char('_'))
            c = QLatin1Char('_');
    }
    return QStringLiteral("orvex-") + user.left(32) + QLatin1Char('-')
           + QString::fromLatin1(hash.result().toHex().left(12));
}

} // namespace

struct LocalInstanceApplication::Private {
    // One secondary's connection, until its frame is complete.
    struct Pending {
        quint32 instanceId = 0;
        bool haveHeader = false;
        quint32 expected = 0;
        QByteArray payload;
    };

    explicit Private(LocalInstanceApplication *app) : q(app) {}

    void decideRole(int timeoutMs, const QString &userData);
    bool takeLock();
    void listen();
    void acceptConnections();
    void service(QLocalSocket *socket);
    void finish(QLocalSocket *socket, const char *problem, bool delivered = false);

    LocalInstanceApplication *q;
    bool primary = true;
    // Time a connection has to bring its whole frame.
    int connectionDeadlineMs = 1000;
    QString folder;
    QString serverName;
    std::unique_ptr<QLockFile> lock;
    std::unique_ptr<QLockFile> guard;
    QLocalServer server;
    QHash<QLocalSocket *, Pending> pending;
    quint32 lastInstanceId = 0;
    // Context of every connection to the server and its sockets; declared last, so that it goes
    // first and no socket signal reaches a half-destroyed Private.
    QObject context;
};

void LocalInstanceApplication::Private::decideRole(int timeoutMs, const QString &userData)
{
    folder = Platform::privateRuntimeFolder();
    if (folder.isEmpty()) {
        qWarning() << "Local instance: no private runtime folder; running without instance check";
        return;
    }
    const QString key = instanceKey(userData);
#ifdef Q_OS_WIN
    serverName = key;
#else
    serverName = folder + QLatin1Char('/') + key + QStringLiteral(".socket");
#endif
    lock = std::make_unique<QLockFile>(folder + QLatin1Char('/') + key + QStringLiteral(".lock"));
    lock->setStaleLockTime(0);
    guard = std::make_unique<QLockFile>(folder + QLatin1Char('/') + key + QStringLiteral(".guard"));
    guard->setStaleLockTime(guardStaleMs);

    // Short steps instead of QLockFile's growing back-off: copies started together each hold the
    // guard for a moment only.
    const QDeadlineTimer deadline(guardStaleMs + qMax(timeoutMs, 0));
    while (!guard->tryLock(0)) {
        if (guard->error() != QLockFile::LockFailedError || deadline.hasExpired()) {
            qWarning() << "Local instance: cannot take the guard in" << folder << "- deciding without it";
            break;
        }
        QThread::msleep(5);
    }

    primary = takeLock();
    if (primary)
        listen();
    guard->unlock();
}

// Called with the guard held. True when this copy now owns the lock, or when no lock can be made
// at all (a copy that cannot tell had better run than hand its launch to nobody).
bool LocalInstanceApplication::Private::takeLock()
{
    if (lock->tryLock(0))
        return true;
    if (lock->error() != QLockFile::LockFailedError) {
        qWarning() << "Local instance: cannot create the lock in" << folder << "- running as primary";
        return true;
    }
    // QLockFile judged the owner alive from its PID and program name. That PID may since belong to
    // another copy of this program (or to this very process); only a live owner still holds the
    // file's native lock, and without it the removal succeeds.
    if (lock->removeStaleLockFile() && lock->tryLock(0)) {
        qDebug() << "Local instance: took over the lock of an ended primary";
        return true;
    }
    return false;
}

// Called with the lock held: a socket file left at the name is a dead primary's.
void LocalInstanceApplication::Private::listen()
{
    QLocalServer::removeServer(serverName);
    server.setSocketOptions(QLocalServer::UserAccessOption);
    if (!server.listen(serverName)) {
        qWarning() << "Local instance: cannot listen on" << serverName << ":" << server.errorString();
        return;
    }
    QObject::connect(&server, &QLocalServer::newConnection, &context, [this] { acceptConnections(); });
}

void LocalInstanceApplication::Private::acceptConnections()
{
    while (QLocalSocket *socket = server.nextPendingConnection()) {
        if (pending.size() >= maxOpenConnections) {
            auto oldest = pending.cbegin();
            for (auto it = pending.cbegin(); it != pending.cend(); ++it) {
                if (it->instanceId < oldest->instanceId)
                    oldest = it;
            }
            finish(oldest.key(), "too many open connections, dropped the oldest");
        }
        Pending state;
        state.instanceId = ++lastInstanceId;
        pending.insert(socket, state);

        auto *deadline = new QTimer(socket);
        deadline->setSingleShot(true);
        QObject::connect(deadline, &QTimer::timeout, &context, [this, socket] {
            service(socket);
            finish(socket, "no complete message in time");
        });
        deadline->start(connectionDeadlineMs);
        QObject::connect(socket, &QLocalSocket::readyRead, &context, [this, socket] { service(socket); });
        QObject::connect(socket, &QLocalSocket::disconnected, &context, [this, socket] {
            service(socket);
            const auto it = pending.constFind(socket);
            finish(socket, it != pending.cend() && (it->haveHeader || socket->bytesAvailable() > 0)
                               ? "connection closed inside a message"
                               : nullptr);
        });
        service(socket);
    }
}

// Reads what the socket holds; delivers the message once the frame is complete.
void LocalInstanceApplication::Private::service(QLocalSocket *socket)
{
    const auto it = pending.find(socket);
    if (it == pending.end())
        return;
    Pending &state = *it;
    if (!state.haveHeader) {
        if (socket->bytesAvailable() < frameHeaderSize)
            return;
        const QByteArray header = socket->read(frameHeaderSize);
        if (!header.startsWith(QByteArray::fromRawData(frameMagic, sizeof frameMagic))) {
            finish(socket, "not a message frame");
            return;
        }
        state.expected = qFromBigEndian<quint32>(header.constData() + sizeof frameMagic);
        if (state.expected > maxFrameSize) {
            finish(socket, "message too large");
            return;
        }
        state.haveHeader = true;
    }
    state.payload += socket->read(state.expected - quint32(state.payload.size()));
    if (quint32(state.payload.size()) < state.expected)
        return;

    const quint32 instanceId = state.instanceId;
    const QByteArray message = state.payload;
    finish(socket, nullptr, true);
    // Last: a receiver may run anything, even a nested event loop.
    emit q->receivedMessage(instanceId, message);
}

// Forgets the connection and closes it, acknowledging a delivered message first; problem, when
// set, is logged. Forgotten before the write: a write to a vanished peer emits disconnected at once.
void LocalInstanceApplication::Private::finish(QLocalSocket *socket, const char *problem, bool delivered)
{
    if (pending.remove(socket) == 0)
        return;
    socket->disconnect(&context);
    if (problem)
        qWarning() << "Local instance: dropped a connection:" << problem;
    if (delivered && socket->state() == QLocalSocket::ConnectedState) {
        socket->write(&frameAck, 1);
        socket->flush();
    }
    socket->disconnectFromServer();
    socket->deleteLater();
}

LocalInstanceApplication::LocalInstanceApplication(int &argc, char **argv, int timeoutMs, const QString &userData)
    : QGuiApplication(argc, argv), d(std::make_unique<Private>(this))
{
    d->connectionDeadlineMs = qMax(timeoutMs, 100);
    d->decideRole(timeoutMs, userData);
}

LocalInstanceApplication::~LocalInstanceApplication()
{
    if (!d->lock || !d->lock->isLocked())
        return;
    // Close the server and free the lock in one step that no deciding copy can come between: a
    // new primary must not see our lock go and then lose its fresh socket to our clean-up.
    const bool guarded = d->guard->tryLock(guardStaleMs);
    d->server.close();
    d->lock->unlock();
    if (guarded)
        d->guard->unlock();
}

bool LocalInstanceApplication::isPrimary() const
{
    return d->primary;
}

bool LocalInstanceApplication::isSecondary() const
{
    return !d->primary;
}

QString LocalInstanceApplication::serverName() const
{
    return d->serverName;
}

bool LocalInstanceApplication::sendMessage(const QByteArray &message, int timeoutMs)
{
    if (d->primary) {
        qWarning() << "Local instance: the primary has nobody to send to";
        return false;
    }
    if (quint32(message.size()) > maxFrameSize) {
        qWarning() << "Local instance: message of" << message.size() << "bytes is too large to send";
        return false;
    }
    const QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    socket.connectToServer(d->serverName);
    if (!socket.waitForConnected(int(deadline.remainingTime())))
        return false;

    QByteArray frame(frameMagic, sizeof frameMagic);
    frame.resize(frameHeaderSize);
    qToBigEndian<quint32>(quint32(message.size()), frame.data() + sizeof frameMagic);
    frame += message;
    socket.write(frame);
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(int(deadline.remainingTime())))
            return false;
    }
    const bool taken = socket.waitForReadyRead(int(deadline.remainingTime())) && socket.read(1) == QByteArray(1, frameAck);
    socket.abort();
    return taken;
}
