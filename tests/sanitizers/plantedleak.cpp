// A program object that nothing deletes. tests/sanitizers/expect_leak.sh runs this under the
// project's leak suppressions and passes only when LeakSanitizer reports the object as allocated
// by plantLeak. The process is set up as the unit tests set theirs up (Qt's offscreen platform,
// GStreamer started), so a suppression wide enough to cover their allocations would hide it too.
#include "pipeline/stats/streamstatistics.h"

#include <QGuiApplication>
#include <gst/gst.h>
#include <thread>

namespace {
__attribute__((noinline)) void plantLeak()
{
    new StatisticsSampler;
}
} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    gst_init(nullptr, nullptr);
    // On a thread that then ends: when the leak scan runs at exit, no live thread's stack or
    // registers still hold the pointer by chance.
    std::thread(plantLeak).join();
    return 0;
}
