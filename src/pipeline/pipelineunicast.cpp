// The manager's road for a unicast endpoint: the window's media player plays it, its picture and
// its failures come back here, and the multicast listener listens for multicast meanwhile. GUI thread.
#include "pipeline/pipelinemanager.h"

#include "pipeline/pipelinehost.h"
#include "pipeline/video/videooutput.h"

#include <QDebug>

void PipelineManager::startUnicast(const Endpoint &endpoint)
{
    qDebug() << "Playing unicast" << endpointAddress(endpoint) << "in the window's media player";
    // The window's media player covers the picture: the store's playback would only be heard.
    m_timeShift.goLive();
    m_policy.beginPipeline();
    markStarted();
    // The media player draws only in the OpenGL scene graph, and the window's output is fixed for
    // the process: under the image output (a later launch that named a unicast endpoint) the
    // endpoint fails as one that cannot start, so that the next one plays and the status line
    // says why, never a black picture without a reason.
    if (windowVideoOutput() == VideoOutput::Image) {
        QMetaObject::invokeMethod(
            this, [this] { unicastFailed(QStringLiteral("this window shows video without OpenGL, which the web player needs")); },
            Qt::QueuedConnection);
        return;
    }
    emit unicastChanged(endpoint.unicastUrl);
    if (const std::optional<MulticastWatch> watch = m_policy.multicastWatch())
        m_listener.listen(watch->endpoint, watch->delayMs);
    if (m_app)
        m_app->onStatistics(endpointFigures(endpoint, m_policy.currentIndex() + 1, endpoints().size()));
}

void PipelineManager::unicastPlaying()
{
    if (m_policy.playsUnicast())
        pictureShownBy(pipelineId());
}

void PipelineManager::unicastFailed(QString reason)
{
    if (!m_policy.playsUnicast())
        return;
    qWarning() << "ERROR: the unicast stream" << pipelineId() << "cannot be played:" << reason;
    failOver({FailureKind::Error, reason});
}

void PipelineManager::unicastRefused(const QString &reason)
{
    // A launch's own native source fails in the window's player, which says so itself.
    if (m_policy.playsUnicast())
        failOver({FailureKind::Error, reason});
}
