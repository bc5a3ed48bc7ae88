#include "platform/platform.h"
#include "platform/separateanswer.h"

#include <QTimer>
#include <QtTest>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <cstdio>
#include <thread>
#include <vector>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Sets or (for a null value) removes an environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char *name, const QByteArray &value)
        : m_name(name), m_wasSet(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name))
    {
        // isNull() instead of isEmpty() keeps two cases apart: QByteArray() removes the variable,
        // while QByteArray("") sets it to an empty string, which the "xrdp session, empty value"
        // row depends on.
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~ScopedEnv()
    {
        // The flag makes a variable that was absent absent again, instead of leaving it present
        // with an empty value.
        if (m_wasSet)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the callers here pass string
    // literals.
    const char *m_name;
    bool m_wasSet;
    QByteArray m_old;
};

} // namespace

class TestPlatform : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void linuxNames();
    void userName_data();
    void userName();
    void remoteSession_data();
    void remoteSession();
    void terminationRequestEndsEventLoop_data();
    void terminationRequestEndsEventLoop();
    void brokenPipeIsAFailedWrite();
    void largeBlocksFollowAFixedThreshold_data();
    void largeBlocksFollowAFixedThreshold();
    void threadsShareTwoArenas();
    void separateAnswer_data();
    void separateAnswer();
};

void TestPlatform::initTestCase()
{
    // The default action of SIGTERM, SIGINT and SIGHUP is to end the process, so this must come
    // before the test that raises them.
    Platform::quitOnTerminationRequest();
}

void TestPlatform::linuxNames()
{
    QCOMPARE(Platform::key(), QStringLiteral("Linux"));
    QCOMPARE(Platform::audioSinkElement(), QStringLiteral("autoaudiosink"));
}

void TestPlatform::userName_data()
{
    QTest::addColumn<QByteArray>("user");
    QTest::addColumn<QString>("expected");
    QTest::addRow("set") << QByteArray("alice") << QStringLiteral("alice");
    QTest::addRow("unset") << QByteArray() << QString();
}

void TestPlatform::userName()
{
    QFETCH(QByteArray, user);
    QFETCH(QString, expected);
    const ScopedEnv env("USER", user);
    // USERNAME differs from the expected result in both rows, so a lookup that used it would
    // return "bob" and fail.
    const ScopedEnv windowsName("USERNAME", "bob");
    QCOMPARE(Platform::userName(), expected);
}

void TestPlatform::remoteSession_data()
{
    QTest::addColumn<QByteArray>("xrdpSession");
    QTest::addColumn<QByteArray>("display");
    QTest::addColumn<bool>("remote");

    const QByteArray unset;
    QTest::addRow("xrdp session") << QByteArray("1") << QByteArray(":10.0") << true;
    QTest::addRow("xrdp session, empty value") << QByteArray("") << QByteArray(":0") << true;
    QTest::addRow("local display") << unset << QByteArray(":0") << false;
    QTest::addRow("local display and screen") << unset << QByteArray(":99.0") << false;
    QTest::addRow("unix socket display") << unset << QByteArray("unix:0") << false;
    QTest::addRow("other host") << unset << QByteArray("otherhost:0") << true;
    QTest::addRow("other host by address") << unset << QByteArray("10.0.0.5:0") << true;
    // The host part decides when XRDP_SESSION is unset: "localhost:10.0" counts as remote although
    // it names this machine, while ":0" and "unix:0" count as local.
    QTest::addRow("ssh X forwarding") << unset << QByteArray("localhost:10.0") << true;
    QTest::addRow("empty display") << unset << QByteArray("") << false;
    QTest::addRow("no display") << unset << unset << false;
}

void TestPlatform::remoteSession()
{
    QFETCH(QByteArray, xrdpSession);
    QFETCH(QByteArray, display);
    QFETCH(bool, remote);
    const ScopedEnv xrdp("XRDP_SESSION", xrdpSession);
    const ScopedEnv x11("DISPLAY", display);
    QCOMPARE(Platform::isRemoteSession(), remote);
}

void TestPlatform::terminationRequestEndsEventLoop_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::addRow("SIGTERM") << SIGTERM;
    QTest::addRow("SIGINT") << SIGINT;
    QTest::addRow("SIGHUP") << SIGHUP;
}

void TestPlatform::terminationRequestEndsEventLoop()
{
    QFETCH(int, signalNumber);
    // A zero timer fires only once exec() processes events, so the signal arrives while there is a
    // loop to end.
    QTimer::singleShot(0, [signalNumber] { std::raise(signalNumber); });
    QTimer safety;
    safety.setSingleShot(true);
    // If the signal does not end the loop, this does after 5 s with code 1, so the test fails
    // instead of hanging.
    connect(&safety, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    safety.start(5000);
    QCOMPARE(QCoreApplication::exec(), 0);
    QVERIFY(safety.isActive());
}

void TestPlatform::brokenPipeIsAFailedWrite()
{
    Platform::ignoreBrokenPipes();
    int ends[2];
    QCOMPARE(::pipe(ends), 0);
    ::close(ends[0]);
    const char byte = 0;
    QCOMPARE(::write(ends[1], &byte, 1), ssize_t(-1)); // without the platform call the process ends here
    QCOMPARE(errno, EPIPE);
    ::close(ends[1]);
}

// Frame copies (a decoder's 720p output comes to 5.4 MB with its padding) are cut from the heap
// and reused warm; blocks above the fixed threshold are mapped and go back to the system, even
// after a larger block has been freed (glibc would then raise its threshold to that size).
void TestPlatform::largeBlocksFollowAFixedThreshold_data()
{
    QTest::addColumn<size_t>("bytes");
    QTest::addColumn<bool>("mapped");
    QTest::newRow("720p frame copy") << size_t(6) * 1024 * 1024 << false;
    // 24 MiB lies above the fixed threshold but below the 30 MiB block freed first. With a
    // threshold raised to 30 MiB this block would be cut from the heap and the row would fail.
    QTest::newRow("above the threshold") << size_t(24) * 1024 * 1024 << true;
}

void TestPlatform::largeBlocksFollowAFixedThreshold()
{
#ifdef __SANITIZE_ADDRESS__
    QSKIP("the sanitizer's allocator replaces glibc's");
#endif
    QFETCH(size_t, bytes);
    QFETCH(bool, mapped);
    Platform::tuneAllocatorForLongRuns();
    constexpr size_t largerBlock = 30 * 1024 * 1024; // glibc raises its threshold up to 32 MiB
    // The volatile pointer keeps the compiler from removing the malloc and free pair as unused.
    void *volatile larger = std::malloc(largerBlock);
    std::memset(larger, 1, largerBlock);
    std::free(larger);

    // hblkhd counts the bytes in separately mapped blocks. A mapped block raises it by at least
    // the requested size, as mappings are rounded up to whole pages; a heap block leaves it
    // unchanged.
    const size_t mappedBefore = mallinfo2().hblkhd;
    void *volatile block = std::malloc(bytes);
    std::memset(block, 1, bytes);
    QCOMPARE(mallinfo2().hblkhd >= mappedBefore + bytes, mapped);
    std::free(block);
    QCOMPARE(mallinfo2().hblkhd, mappedBefore);
}

// Streaming threads come and go with every pipeline; each would otherwise get an arena of its own.
void TestPlatform::threadsShareTwoArenas()
{
#ifdef __SANITIZE_ADDRESS__
    QSKIP("the sanitizer's allocator replaces glibc's");
#endif
    Platform::tuneAllocatorForLongRuns();
    // All threads hold a block at once, so none can take over an arena another has left.
    constexpr int threadCount = 8;
    std::vector<std::thread> threads;
    std::atomic<int> holding{0};
    for (int i = 0; i < threadCount; ++i) {
        threads.emplace_back([&holding] {
            void *volatile block = std::malloc(64);
            ++holding;
            while (holding < threadCount)
                std::this_thread::yield();
            std::free(block);
        });
    }
    for (std::thread &thread : threads)
        thread.join();

    // open_memstream() allocates the buffer and sets both variables at the latest on fclose(), so
    // they are read only after it, and the buffer is freed here.
    char *report = nullptr;
    size_t reportSize = 0;
    FILE *stream = ::open_memstream(&report, &reportSize);
    QVERIFY(stream);
    ::malloc_info(0, stream);
    ::fclose(stream);
    // malloc_info() writes one heap element for each arena, the main one included, so counting the
    // opening tags counts the arenas.
    const int arenas = QByteArray(report, int(reportSize)).count("<heap nr=");
    std::free(report);
    QVERIFY2(arenas <= 2, qPrintable(QStringLiteral("%1 arenas").arg(arenas)));
}

// The answer of a work done in a child process: whole (one larger than a pipe holds included), or
// nothing where the work crashes or hangs; either way no child is left behind.
void TestPlatform::separateAnswer_data()
{
    QTest::addColumn<int>("work");
    QTest::addColumn<QByteArray>("answer");
    enum { Answers, Crashes, Hangs };
    QTest::addRow("answers") << int(Answers) << QByteArray("llvmpipe (LLVM 15.0.6, 256 bits)");
    QTest::addRow("answers more than a pipe holds") << int(Answers) << QByteArray(200 * 1024, 'x');
    QTest::addRow("answers nothing") << int(Answers) << QByteArray("");
    QTest::addRow("crashes") << int(Crashes) << QByteArray();
    QTest::addRow("hangs") << int(Hangs) << QByteArray();
}

void TestPlatform::separateAnswer()
{
    QFETCH(int, work);
    QFETCH(QByteArray, answer);
    {
        Platform::SeparateAnswer separate([work, answer]() -> QByteArray {
            if (work == 1)
                std::abort();
            if (work == 2)
                ::sleep(60);
            return answer;
        });
        QCOMPARE(separate.take(2000), answer);
        QCOMPARE(separate.take(2000), answer); // asked again: the same, no waiting
    }
    errno = 0;
    QCOMPARE(::waitpid(-1, nullptr, WNOHANG), -1);
    QCOMPARE(errno, ECHILD);
}

QTEST_GUILESS_MAIN(TestPlatform)
#include "tst_platform.moc"
