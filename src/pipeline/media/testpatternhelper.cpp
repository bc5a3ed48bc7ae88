// audiotestsrc --> audioconvert --> volume "volume" --> autoaudiosink
// videotestsrc "snow" --> video/x-raw RGBA 30/1 --> queue --> glupload --> qmlglsink "glsink"

#include "pipeline/media/testpatternhelper.h"

#include "pipeline/gst/bytecounter.h"

#include <QDebug>
#include <QTimer>

namespace {
constexpr int statisticsIntervalMs = 4000;

const char *const testPatternDescription =
    "audiotestsrc ! audioconvert ! volume name=volume ! autoaudiosink videotestsrc pattern=snow ! "
    "video/x-raw, format=RGBA, framerate=30/1 ! queue ! glupload ! qmlglsink name=\"glsink\" sync=true";
} // namespace

TestPatternHelper::TestPatternHelper() : PipelineHelper({true, true})
{
    pipeline();
}

TestPatternHelper::~TestPatternHelper()
{
    destroyPipeline();
}

GstElement *TestPatternHelper::pipeline()
{
    if (m_pipeline)
        return m_pipeline.get();

    GErrorPtr error;
    // A pipeline that comes with a non-fatal error is kept.
    m_pipeline = parsePipeline(QString::fromLatin1(testPatternDescription), error);
    if (error)
        qWarning() << "Error creating test pattern pipeline: " << error->message;

    if (!m_statisticsTimer) {
        m_statisticsSampler.start([this] { return m_pipeline.get(); }, nullptr);
        m_statisticsTimer = new QTimer(this);
        connect(m_statisticsTimer, &QTimer::timeout, this, &TestPatternHelper::simulateStatistics);
        m_statisticsTimer->start(statisticsIntervalMs);
    }
    return m_pipeline.get();
}

void TestPatternHelper::simulateStatistics()
{
    qDebug() << "Simulating statistics in test pattern: ";
    if (m_pipeline) {
        const quint32 video1 = simulatedByteCount();
        const quint32 video0 = simulatedByteCount();
        const quint32 audio1 = simulatedByteCount();
        const quint32 audio0 = simulatedByteCount();
        emit update(audio0, audio1, video0, video1);
    }
    qDebug() << "Called update signal with new stats";
}
