// audiotestsrc --> audioconvert --> volume "volume" --> autoaudiosink
// videotestsrc "snow" --> video/x-raw RGBA 30/1 --> queue --> glupload --> qmlglsink "glsink"

#include "pipeline/media/testpatternhelper.h"

#include <QDebug>

namespace {
const char *const testPatternDescription =
    "audiotestsrc ! audioconvert ! volume name=volume ! autoaudiosink videotestsrc pattern=snow ! "
    "video/x-raw, format=RGBA, framerate=30/1 ! queue ! glupload ! qmlglsink name=\"glsink\" sync=true";
} // namespace

TestPatternHelper::TestPatternHelper() : PipelineHelper({true, true})
{
    m_statisticsSampler.start([this] { return m_pipeline.get(); }, nullptr);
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

    return m_pipeline.get();
}
