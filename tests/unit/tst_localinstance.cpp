#include "app/localinstanceapplication.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtEndian>
#include <QtTest>

#include <memory>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

// How long the tests wait for a copy to do what it must: generous, since every wait ends as soon as
// the copy has done it, and a loaded machine may start a process slowly.
constexpr int patienceMs = 60000;

// The copies under test are real processes: this executable started again with "--child".
//   --child             a primary prints "primary <server name>", then "message <id> <hex>" for
//                       every message until it is killed; a secondary prints "secondary" and ends.
//   --child busy FILE   a primary also keeps its event loop from running until FILE exists.
//   --child send [MS]   a secondary also sends its standard input, waiting at most MS (the test's
//                       patience unless told) for the primary to take it, and prints "sent 1" or "sent 0".
static int runChild(int argc, char **argv)
{
    QCoreApplication::setOrganizationName(QStringLiteral("Orvex"));
    LocalInstanceApplication app(argc, argv, 1000);
    const QByteArray option = argc > 2 ? QByteArray(argv[2]) : QByteArray();
    const QByteArray value = argc > 3 ? QByteArray(argv[3]) : QByteArray();
    QTextStream out(stdout);
    if (app.isPrimary()) {
        out << "primary " << app.serverName() << Qt::endl;
        QObject::connect(&app, &LocalInstanceApplication::receivedMessage, [&out](quint32 id, const QByteArray &m) {
            out << "message " << id << ' ' << m.toHex() << Qt::endl;
        });
        while (option == "busy" && !QFile::exists(QString::fromLocal8Bit(value)))
            QThread::msleep(10);
        // Outlives every test; ends on its own should the test run die without killing it.
        QTimer::singleShot(2 * patienceMs, &app, &QCoreApplication::quit);
        return app.exec();
    }
    out << "secondary" << Qt::endl;
    if (option == "send") {
        QFile in;
        in.open(stdin, QIODevice::ReadOnly);
        out << "sent " << int(app.sendMessage(in.readAll(), value.isEmpty() ? patienceMs : value.toInt()))
            << Qt::endl;
    }
    return 0;
}

namespace {

class Child : public QProcess {
public:
    QByteArray output()
    {
        m_output += readAllStandardOutput();
        return m_output;
    }
    // Complete lines only.
    QList<QByteArray> lines()
    {
        QList<QByteArray> all = output().split('\n');
        all.removeLast();
        return all;
    }
    // "primary" or "secondary" once the copy has decided, else empty.
    QByteArray role()
    {
        const QList<QByteArray> all = lines();
        return all.isEmpty() ? QByteArray() : all.first().split(' ').first();
    }
    QString serverName() { return QString::fromLocal8Bit(lines().first().mid(int(qstrlen("primary ")))); }
    // waitForFinished() alone says false for a copy that has ended already.
    bool ended() { return state() == QProcess::NotRunning || waitForFinished(patienceMs); }
    QList<QByteArray> messages()
    {
        QList<QByteArray> result;
        for (const QByteArray &line : lines()) {
            if (line.startsWith("message "))
                result << QByteArray::fromHex(line.split(' ').value(2));
        }
        return result;
    }

private:
    QByteArray m_output;
};

// A frame starts with four fixed bytes and the length as a big-endian 32-bit number, so 100
// becomes 00 00 00 64. The length is only declared here; callers may send fewer bytes after it.
QByteArray frameHeader(quint32 declaredLength)
{
    // The size must be given: without it the literal would end at its first NUL, leaving four
    // bytes and no room for the length written at offset 4.
    QByteArray header("ORVX\0\0\0\0", 8);
    qToBigEndian(declaredLength, header.data() + 4);
    return header;
}

QByteArray pattern(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    // Within 256 bytes i * 7 takes on each byte value once, and i / 256 shifts the next block by
    // one: byte 0 is 0, byte 256 is 1. A block that is lost or swapped with its neighbour
    // therefore shows up in a comparison.
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + i / 256) & 0xff);
    return bytes;
}

} // namespace

class TestLocalInstance : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void deliversMessage_data();
    void deliversMessage();
    void busyPrimaryStillGetsMessage();
    void runtimeFolderFallback_data();
    void runtimeFolderFallback();
    void takesOverLockOfEndedPrimary_data();
    void takesOverLockOfEndedPrimary();
    void simultaneousStartHasOnePrimary();
    void survivesGarbage_data();
    void survivesGarbage();

private:
    Child *start(const QStringList &arguments = {}, const QByteArray &input = {});
    Child *startPrimary(const QStringList &arguments = {});
    QByteArray sendFromSecondary(const QByteArray &message, int timeoutMs = patienceMs);
    QString lockFile() const;

    std::unique_ptr<QTemporaryDir> m_runtime;
    // Applied when a copy is started, so a test that needs other variables has to change them
    // before its first start.
    QProcessEnvironment m_environment;
    // Holding the copies by pointer keeps their addresses stable while the vector grows.
    std::vector<std::unique_ptr<Child>> m_children;
};

void TestLocalInstance::init()
{
    m_runtime = std::make_unique<QTemporaryDir>();
    QVERIFY(m_runtime->isValid());
    m_environment = QProcessEnvironment::systemEnvironment();
    m_environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime->path());
    m_environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Makes Qt use its own event dispatcher in the copies instead of the GLib one.
    m_environment.insert(QStringLiteral("QT_NO_GLIB"), QStringLiteral("1"));
}

void TestLocalInstance::cleanup()
{
    // A primary does not end by itself within a test, so it is killed and waited for. Only then
    // may the folder holding its socket and lock be removed.
    for (const auto &child : m_children) {
        child->kill();
        child->waitForFinished();
    }
    m_children.clear();
    m_runtime.reset();
}

Child *TestLocalInstance::start(const QStringList &arguments, const QByteArray &input)
{
    m_children.push_back(std::make_unique<Child>());
    Child *child = m_children.back().get();
    child->setProcessEnvironment(m_environment);
    // Warnings of a copy go straight to the error output of the test run, so its standard output
    // holds nothing but the lines Child parses.
    child->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child->start(QCoreApplication::applicationFilePath(), QStringList{QStringLiteral("--child")} + arguments);
    child->write(input);
    // The channel closes once the pending input is written. A sending copy needs that end of
    // input, or its readAll would go on waiting.
    child->closeWriteChannel();
    return child;
}

Child *TestLocalInstance::startPrimary(const QStringList &arguments)
{
    Child *primary = start(arguments);
    if (!QTest::qWaitFor([primary] { return !primary->role().isEmpty(); }, patienceMs)
        || primary->role() != "primary") {
        qWarning() << "no primary:" << primary->output();
        return nullptr;
    }
    return primary;
}

// Output of a secondary that sent message, waiting at most timeoutMs for the primary, and ended.
QByteArray TestLocalInstance::sendFromSecondary(const QByteArray &message, int timeoutMs)
{
    Child *secondary = start({QStringLiteral("send"), QString::number(timeoutMs)}, message);
    if (!secondary->ended() || secondary->exitStatus() != QProcess::NormalExit
        || secondary->exitCode() != 0)
        return "secondary did not end cleanly: " + secondary->output();
    return secondary->output();
}

QString TestLocalInstance::lockFile() const
{
    const QStringList locks = QDir(m_runtime->path()).entryList({QStringLiteral("*.lock")}, QDir::Files);
    // Anything but exactly one lock file gives an empty string, so a test never edits a lock
    // chosen by chance.
    return locks.size() == 1 ? m_runtime->filePath(locks.first()) : QString();
}

void TestLocalInstance::deliversMessage_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<bool>("accepted");

    QByteArray allBytes;
    for (int i = 0; i < 256; ++i)
        allBytes += char(i);

    QTest::addRow("launch line") << QByteArray("/opt/orvex/Orvex orvex://play?globalUrl=239.1.1.1:5004&protocol=rtp") << true;
    QTest::addRow("empty") << QByteArray() << true;
    // 512 bytes with each value twice, including NUL and line feed, so neither may end the message
    // early.
    QTest::addRow("every byte value") << allBytes + allBytes << true;
    QTest::addRow("largest accepted") << pattern(1024 * 1024) << true;
    // The bound is 1024 * 1024 = 1048576 bytes of message; with 1048577 the sender must report
    // failure and the primary must receive nothing.
    QTest::addRow("one byte too large") << pattern(1024 * 1024 + 1) << false;
}

void TestLocalInstance::deliversMessage()
{
    QFETCH(QByteArray, message);
    QFETCH(bool, accepted);

    Child *primary = startPrimary();
    QVERIFY(primary);
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                                      | QFile::WriteOther | QFile::ExeOther;
    QCOMPARE(QFile::permissions(primary->serverName()) & others, QFile::Permissions());

    const QByteArray secondary = sendFromSecondary(message);
    QCOMPARE(secondary, QByteArray(accepted ? "secondary\nsent 1\n" : "secondary\nsent 0\n"));
    if (accepted) {
        QTRY_COMPARE_WITH_TIMEOUT(primary->messages().size(), 1, patienceMs);
        QVERIFY(primary->messages().first() == message);
    }
    // A later message comes after anything more that the first could have brought.
    QCOMPARE(sendFromSecondary("next"), QByteArray("secondary\nsent 1\n"));
    QTRY_COMPARE_WITH_TIMEOUT(primary->messages().size(), accepted ? 2 : 1, patienceMs);
    QCOMPARE(primary->messages().last(), QByteArray("next"));
}

// A primary still loading its window answers late: the sender gives up after its 100 ms, but the
// frame it wrote is read once the primary's event loop runs.
void TestLocalInstance::busyPrimaryStillGetsMessage()
{
    const QString release = m_runtime->filePath(QStringLiteral("release"));
    Child *primary = startPrimary({QStringLiteral("busy"), release});
    QVERIFY(primary);
    QCOMPARE(sendFromSecondary("while busy", 100), QByteArray("secondary\nsent 0\n"));
    QVERIFY(QFile(release).open(QIODevice::WriteOnly));
    QTRY_COMPARE_WITH_TIMEOUT(primary->messages(), QList<QByteArray>{"while busy"}, patienceMs);
}

// Without XDG_RUNTIME_DIR the copies meet in orvex-UID under the temporary folder, which they
// make private; when someone else made that folder first, or left it open, in orvex-UID under
// the user's cache folder instead.
void TestLocalInstance::runtimeFolderFallback_data()
{
    QTest::addColumn<bool>("xdgSet");
    QTest::addColumn<QString>("claim");
    QTest::addRow("XDG_RUNTIME_DIR unset") << false << "";
    QTest::addRow("XDG_RUNTIME_DIR missing") << true << "";
    QTest::addRow("temporary folder's open to others") << false << "open";
    QTest::addRow("temporary folder's owned by another user") << false << "owned";
    QTest::addRow("temporary folder's a link to the user's own") << false << "link";
}

void TestLocalInstance::runtimeFolderFallback()
{
    QFETCH(bool, xdgSet);
    QFETCH(QString, claim);
    m_environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    m_environment.remove(QStringLiteral("XDG_CACHE_HOME"));
    if (xdgSet)
        m_environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime->filePath(QStringLiteral("missing")));
    m_environment.insert(QStringLiteral("TMPDIR"), m_runtime->path());
    const QString home = m_runtime->filePath(QStringLiteral("home"));
    QVERIFY(QDir().mkpath(home));
    m_environment.insert(QStringLiteral("HOME"), home);
    const QByteArray claimed = QFile::encodeName(m_runtime->filePath(QStringLiteral("orvex-%1").arg(::geteuid())));
    if (claim == "open") {
        QVERIFY(::mkdir(claimed.constData(), 0700) == 0 && ::chmod(claimed.constData(), 0777) == 0);
    } else if (claim == "owned") {
        if (::geteuid() != 0)
            QSKIP("only the administrator can make a folder for another user");
        QVERIFY(::mkdir(claimed.constData(), 0700) == 0 && ::chown(claimed.constData(), 65534, 65534) == 0);
    } else if (claim == "link") {
        QVERIFY(QDir().mkpath(home + "/mine"));
        QVERIFY(QFile::link(home + "/mine", QFile::decodeName(claimed)));
    }

    Child *primary = startPrimary();
    QVERIFY(primary);
    const QFileInfo folder(QFileInfo(primary->serverName()).path());
    // Qt makes a missing XDG_RUNTIME_DIR as the application starts, private to the user.
    const QString own = QStringLiteral("orvex-%1").arg(::geteuid());
    const QString expected = xdgSet ? m_runtime->filePath(QStringLiteral("missing"))
                             : claim.isEmpty() ? m_runtime->filePath(own) : home + "/.cache/" + own;
    QCOMPARE(folder.filePath(), expected);
    QCOMPARE(folder.permissions(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser
                                       | QFile::WriteUser | QFile::ExeUser);
    QCOMPARE(sendFromSecondary("fallback"), QByteArray("secondary\nsent 1\n"));
    QTRY_COMPARE_WITH_TIMEOUT(primary->messages(), QList<QByteArray>{"fallback"}, patienceMs);
}

void TestLocalInstance::takesOverLockOfEndedPrimary_data()
{
    QTest::addColumn<bool>("pidReused");
    QTest::addRow("owner dead") << false;
    // The lock names a live process of this same program that does not hold it.
    QTest::addRow("owner PID reused") << true;
}

void TestLocalInstance::takesOverLockOfEndedPrimary()
{
    QFETCH(bool, pidReused);

    Child *crashed = startPrimary();
    QVERIFY(crashed);
    const QString socket = crashed->serverName();
    crashed->kill();
    QVERIFY(crashed->ended());
    QVERIFY(QFileInfo::exists(socket));
    const QString lock = lockFile();
    QVERIFY(!lock.isEmpty());
    if (pidReused) {
        QFile file(lock);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QList<QByteArray> lines = file.readAll().split('\n');
        lines[0] = QByteArray::number(QCoreApplication::applicationPid());
        QVERIFY(file.resize(0));
        file.write(lines.join('\n'));
    }

    Child *next = startPrimary();
    QVERIFY(next);
    QCOMPARE(sendFromSecondary("after the crash"), QByteArray("secondary\nsent 1\n"));
    QTRY_COMPARE_WITH_TIMEOUT(next->messages(), QList<QByteArray>{"after the crash"}, patienceMs);
}

void TestLocalInstance::simultaneousStartHasOnePrimary()
{
    // Every round after the first also starts over the stale lock of the killed primary before.
    for (int round = 0; round < 3; ++round) {
        std::vector<Child *> copies;
        QSet<QByteArray> sent;
        for (int i = 0; i < 6; ++i) {
            const QByteArray message = "round " + QByteArray::number(round) + " copy " + QByteArray::number(i);
            copies.push_back(start({QStringLiteral("send")}, message));
            sent << message;
        }
        Child *primary = nullptr;
        for (Child *copy : copies) {
            QVERIFY(QTest::qWaitFor([copy] { return !copy->role().isEmpty(); }, patienceMs));
            if (copy->role() == "primary") {
                QVERIFY2(!primary, "two primaries");
                primary = copy;
            }
        }
        QVERIFY(primary);
        for (Child *copy : copies) {
            if (copy == primary)
                continue;
            QVERIFY2(copy->ended(), copy->output());
            QVERIFY2(copy->output().endsWith("sent 1\n"), copy->output());
        }
        QTRY_COMPARE_WITH_TIMEOUT(primary->messages().size(), 5, patienceMs);
        const QList<QByteArray> messages = primary->messages();
        const QSet<QByteArray> received(messages.cbegin(), messages.cend());
        QVERIFY(received.size() == 5 && sent.contains(received));
        primary->kill();
        QVERIFY(primary->ended());
    }
}

void TestLocalInstance::survivesGarbage_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("connections");
    QTest::addColumn<QByteArray>("delivered");

    QByteArray noise(4096, Qt::Uninitialized);
    // The fixed seed gives the same noise in each run, so a failure can be repeated.
    QRandomGenerator random(4711);
    for (char &c : noise)
        c = char(random.bounded(256));

    QTest::addRow("random bytes") << noise << 1 << QByteArray();
    QTest::addRow("huge declared length") << frameHeader(0xffffffffu) << 1 << QByteArray();
    QTest::addRow("declared length one above the bound") << frameHeader(1024 * 1024 + 1) << 1 << QByteArray();
    QTest::addRow("half a frame, then silence") << frameHeader(100) + QByteArray(50, 'x') << 1 << QByteArray();
    QTest::addRow("half a header, then silence") << QByteArray("ORV") << 1 << QByteArray();
    QTest::addRow("more silent connections than kept open") << QByteArray() << 100 << QByteArray();
    QTest::addRow("whole frame, sender gone at once") << frameHeader(5) + "hello" << 1 << QByteArray("hello");
}

void TestLocalInstance::survivesGarbage()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, connections);
    QFETCH(QByteArray, delivered);

    Child *primary = startPrimary();
    QVERIFY(primary);
    std::vector<std::unique_ptr<QLocalSocket>> sockets;
    for (int i = 0; i < connections; ++i) {
        sockets.push_back(std::make_unique<QLocalSocket>());
        QLocalSocket &socket = *sockets.back();
        socket.connectToServer(primary->serverName());
        QVERIFY(socket.waitForConnected(patienceMs));
        socket.write(bytes);
        QVERIFY(socket.bytesToWrite() == 0 || socket.waitForBytesWritten(patienceMs));
    }
    if (!delivered.isEmpty()) {
        sockets.front()->abort();
        QTRY_COMPARE_WITH_TIMEOUT(primary->messages(), QList<QByteArray>{delivered}, patienceMs);
    }
    // The primary hangs up on every connection that does not bring a whole frame in time.
    QTRY_VERIFY_WITH_TIMEOUT(std::all_of(sockets.cbegin(), sockets.cend(),
                                         [](const auto &s) { return s->state() == QLocalSocket::UnconnectedState; }),
                             patienceMs);

    QCOMPARE(sendFromSecondary("still there"), QByteArray("secondary\nsent 1\n"));
    QTRY_COMPARE_WITH_TIMEOUT(primary->messages().size(), delivered.isEmpty() ? 1 : 2, patienceMs);
    QCOMPARE(primary->messages().last(), QByteArray("still there"));
    QCOMPARE(primary->state(), QProcess::Running);
}

int main(int argc, char *argv[])
{
    // Decided before any application object is made: a process may have only one, and runChild
    // creates its own.
    if (argc > 1 && qstrcmp(argv[1], "--child") == 0)
        return runChild(argc, argv);
    QCoreApplication app(argc, argv);
    TestLocalInstance test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_localinstance.moc"
