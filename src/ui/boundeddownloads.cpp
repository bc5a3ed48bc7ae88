#include "ui/boundeddownloads.h"

#include "logging/displayurl.h"

#include <QBuffer>
#include <QDebug>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQmlEngine>
#include <QQmlNetworkAccessManagerFactory>
#include <QTimer>

namespace {

// The one line a cancelled download leaves in the log (through the image that asked for it).
QString cancellation(const QUrl &url, const QString &reason)
{
    return QStringLiteral("Download cancelled: %1 %2").arg(displayUrl(url), reason);
}

// Holds the network's reply and hands its body on only once it is complete and within the
// limits, so that the image reader decodes nothing unchecked. Lives on the thread of the manager
// that made it (the engine's image reader thread).
class BoundedReply : public QNetworkReply {
public:
    BoundedReply(QNetworkReply *network, QObject *parent) : QNetworkReply(parent), m_network(network)
    {
        m_network->setParent(this);
        setRequest(m_network->request());
        setUrl(m_network->url());
        setOperation(m_network->operation());
        open(QIODevice::ReadOnly);
        connect(m_network, &QNetworkReply::metaDataChanged, this, [this] {
            const qint64 announced = m_network->header(QNetworkRequest::ContentLengthHeader).toLongLong();
            if (announced > downloadByteLimit)
                cancel(QStringLiteral("announces %1 bytes, more than %2").arg(announced).arg(downloadByteLimit));
        });
        connect(m_network, &QNetworkReply::readyRead, this, [this] {
            m_body += m_network->readAll();
            if (m_body.size() > downloadByteLimit)
                cancel(QStringLiteral("is larger than %1 bytes").arg(downloadByteLimit));
        });
        connect(m_network, &QNetworkReply::downloadProgress, this, &QNetworkReply::downloadProgress);
        connect(m_network, &QNetworkReply::finished, this, &BoundedReply::networkFinished);
        QTimer::singleShot(downloadTimeLimitMs, this, [this] {
            cancel(QStringLiteral("took longer than %1 s").arg(downloadTimeLimitMs / 1000));
        });
    }

    void abort() override { end(OperationCanceledError, QStringLiteral("Operation canceled")); }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override
    {
        return (m_delivered ? m_body.size() - m_readPosition : 0) + QNetworkReply::bytesAvailable();
    }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        if (!m_delivered || m_readPosition >= m_body.size())
            return m_ended ? -1 : 0;
        const qint64 count = qMin(maxSize, qint64(m_body.size()) - m_readPosition);
        memcpy(data, m_body.constData() + m_readPosition, size_t(count));
        m_readPosition += count;
        return count;
    }

private:
    void networkFinished()
    {
        if (m_ended)
            return;
        m_body += m_network->readAll();
        if (m_body.size() > downloadByteLimit)
            return cancel(QStringLiteral("is larger than %1 bytes").arg(downloadByteLimit));
        for (const auto attribute : {QNetworkRequest::HttpStatusCodeAttribute, QNetworkRequest::HttpReasonPhraseAttribute,
                                     QNetworkRequest::RedirectionTargetAttribute})
            setAttribute(attribute, m_network->attribute(attribute));
        for (const RawHeaderPair &header : m_network->rawHeaderPairs())
            setRawHeader(header.first, header.second);
        const bool redirected = m_network->attribute(QNetworkRequest::RedirectionTargetAttribute).isValid();
        if (m_network->error() == NoError && !redirected && !m_body.isEmpty()) {
            QBuffer buffer(&m_body);
            QImageReader reader(&buffer);
            const QString refusal = pictureSizeRefusal(reader.size());
            if (!refusal.isEmpty())
                return cancel(refusal);
        }
        m_delivered = true;
        end(m_network->error(), m_network->errorString());
    }

    // The image reader gets an error instead of the body; the image that asked writes it to the
    // log (Qt Quick's "QML Image: " warning), the one line about the cancelled download.
    void cancel(const QString &reason)
    {
        if (m_ended)
            return;
        m_body.clear();
        end(OperationCanceledError, cancellation(url(), reason));
    }

    void end(NetworkError error, const QString &text)
    {
        if (m_ended)
            return;
        m_ended = true;
        disconnect(m_network, nullptr, this, nullptr);
        m_network->abort();
        if (error != NoError) {
            setError(error, text);
            emit errorOccurred(error);
        }
        setFinished(true);
        if (m_delivered && !m_body.isEmpty())
            emit readyRead();
        emit finished();
    }

    QNetworkReply *m_network;
    QByteArray m_body;
    qint64 m_readPosition = 0;
    bool m_delivered = false;
    bool m_ended = false;
};

// The answer to a request for anything but a web address, which only a redirection can make (the
// window's own images are read without the network): a local file or device is never opened, and
// the reply ends cancelled once the image has connected to it.
class RefusedReply : public QNetworkReply {
public:
    RefusedReply(QNetworkAccessManager::Operation operation, const QNetworkRequest &request, QObject *parent)
        : QNetworkReply(parent)
    {
        setRequest(request);
        setUrl(request.url());
        setOperation(operation);
        open(QIODevice::ReadOnly);
        setError(OperationCanceledError, cancellation(url(), QStringLiteral("is no web address")));
        QMetaObject::invokeMethod(this, [this] {
            setFinished(true);
            emit errorOccurred(error());
            emit finished();
        }, Qt::QueuedConnection);
    }

    void abort() override {}
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
};

class BoundedNetworkAccessManager : public QNetworkAccessManager {
public:
    using QNetworkAccessManager::QNetworkAccessManager;

protected:
    QNetworkReply *createRequest(Operation operation, const QNetworkRequest &request, QIODevice *data) override
    {
        const QString scheme = request.url().scheme().toLower();
        if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
            return new RefusedReply(operation, request, this);
        return new BoundedReply(QNetworkAccessManager::createRequest(operation, request, data), this);
    }
};

// Called on whichever thread needs a manager (the image reader's).
class BoundedNetworkFactory : public QQmlNetworkAccessManagerFactory {
public:
    QNetworkAccessManager *create(QObject *parent) override { return new BoundedNetworkAccessManager(parent); }
};

} // namespace

void boundWindowDownloads(QQmlEngine *engine)
{
    // The engine does not own its factory; this one lasts as long as the process.
    static BoundedNetworkFactory factory;
    engine->setNetworkAccessManagerFactory(&factory);
}

QString pictureSizeRefusal(const QSize &size)
{
    if (!size.isValid() || size.isEmpty())
        return QStringLiteral("is no picture whose size can be read before decoding");
    if (size.width() > pictureSideLimit || size.height() > pictureSideLimit
        || qint64(size.width()) * size.height() > picturePixelLimit)
        return QStringLiteral("is a picture of %1x%2 pixels, more than %3 a side or %4 in all")
            .arg(size.width())
            .arg(size.height())
            .arg(pictureSideLimit)
            .arg(picturePixelLimit);
    return {};
}
