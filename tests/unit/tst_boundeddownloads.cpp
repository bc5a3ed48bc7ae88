// The window's downloads against a local HTTP server that misbehaves on purpose, in a private
// network namespace of this test process: images that are too large, never end, never come, claim
// an absurd picture size or lead to a local file stay empty with one warning.
#include "capturedmessages.h"
#include "privatenetwork.h"
#include "logging/displayurl.h"
#include "ui/boundeddownloads.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>

namespace {

QByteArray pngOf(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Answers GET /<name> by name: "small" (a 4x4 PNG), "endless" (a body without end, no length),
// "large" (2 MiB announced and sent), "silent" (nothing at all), "absurd" (a PPM header of
// 30000x30000 pixels and a few bytes of it), "local" (a redirection to a PNG in a local file).
class MisbehavingServer : public QObject {
public:
    MisbehavingServer()
    {
        // No port is given, so the system picks a free one, which url() reads back from the
        // server.
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // Several connections may be waiting when the signal arrives, so the loop runs until
            // nextPendingConnection() returns null.
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { answer(socket); });
        });
    }
    QString url(const QString &name) const
    {
        return QStringLiteral("http://127.0.0.1:%1/%2").arg(m_server.serverPort()).arg(name);
    }
    bool isListening() const { return m_server.isListening(); }
    QString localFileUrl() const { return QUrl::fromLocalFile(m_folder.filePath("local.png")).toString(); }

private:
    void answer(QTcpSocket *socket)
    {
        const QByteArray request = socket->readAll();
        if (!request.startsWith("GET /"))
            return;
        // For "GET /small HTTP/1.1" the name starts at 5 and the next blank is at 10, so five
        // characters are taken: "small".
        const QByteArray name = request.mid(5, request.indexOf(' ', 5) - 5);
        // Ends without the blank line, so that a branch can still add its own length or connection
        // header.
        const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n";
        if (name == "small") {
            const QByteArray body = pngOf(4, 4);
            socket->write(head + "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
        } else if (name == "large") {
            socket->write(head + "Content-Length: 2097152\r\n\r\n" + QByteArray(2 * 1024 * 1024, 'x'));
        } else if (name == "absurd") {
            // The header's 19 bytes and 64 more make a body of 83, far below the byte limit, so
            // the claimed picture size is what must stop it.
            const QByteArray body = "P6\n30000 30000\n255\n" + QByteArray(64, '\0');
            socket->write(head + "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
        } else if (name == "local") {
            // Written before the redirection goes out, so the target exists and decodes: an image
            // that followed it would become Ready and fail its row.
            QFile file(m_folder.filePath("local.png"));
            if (file.open(QIODevice::WriteOnly))
                file.write(pngOf(4, 4));
            socket->write("HTTP/1.1 302 Found\r\nLocation: " + localFileUrl().toUtf8() + "\r\nContent-Length: 0\r\n\r\n");
        } else if (name == "endless") {
            // Without a Content-Length the body lasts until the connection closes, which this
            // server does not do.
            socket->write(head + "Connection: close\r\n\r\n");
            auto *timer = new QTimer(socket);
            connect(timer, &QTimer::timeout, socket, [socket] {
                // Tops up while less than 1 MiB is waiting, so a client that reads slowly cannot
                // make the send buffer grow without bound.
                if (socket->bytesToWrite() < 1024 * 1024)
                    socket->write(QByteArray(64 * 1024, 'x'));
            });
            timer->start(1);
        }
        // "silent": the request is read and never answered.
    }

    QTcpServer m_server;
    QTemporaryDir m_folder;
};

} // namespace

class TestBoundedDownloads : public QObject {
    Q_OBJECT
    std::unique_ptr<MisbehavingServer> m_server;

private slots:
    void initTestCase()
    {
        // The namespace comes first because a socket belongs to the one it was created in; a
        // server made earlier would be out of reach. Skipping here skips every test of the class.
        if (!enterPrivateNetwork())
            QSKIP("no private network namespace for this process");
        m_server = std::make_unique<MisbehavingServer>();
        QVERIFY(m_server->isListening());
    }

    void pictureSizes_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("decoded");
        QTest::addRow("logo") << QSize(300, 180) << true;
        // 16777216 pixels pass, while 8192x8192, 67108864 pixels with neither side too long, is
        // refused: sides and total are bounded separately.
        QTest::addRow("widest side") << QSize(8192, 2048) << true;
        QTest::addRow("one pixel too wide") << QSize(8193, 10) << false;
        QTest::addRow("too many pixels in all") << QSize(8192, 8192) << false;
        QTest::addRow("size not told") << QSize() << false;
        QTest::addRow("empty") << QSize(0, 10) << false;
    }
    void pictureSizes()
    {
        QFETCH(QSize, size);
        QFETCH(bool, decoded);
        QCOMPARE(pictureSizeRefusal(size).isEmpty(), decoded);
    }

    void downloads_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("warning");   // empty: the image shows
        QTest::addRow("small image") << "small" << "";
        QTest::addRow("endless body") << "endless" << "is larger than 1048576 bytes";
        QTest::addRow("announced too large") << "large" << "announces 2097152 bytes, more than 1048576";
        QTest::addRow("absurd picture size") << "absurd" << "is a picture of 30000x30000 pixels";
        QTest::addRow("no answer") << "silent" << "took longer than 15 s";
        QTest::addRow("redirected to a local file") << "local" << "is no web address";
    }
    void downloads()
    {
        QFETCH(QString, name);
        QFETCH(QString, warning);
        QQmlEngine engine;
        // Has to precede the creation of the Image, whose loading goes through this engine.
        boundWindowDownloads(&engine);
        QQmlComponent component(&engine);
        // Without the cache, a picture kept from an earlier load cannot stand in for a download.
        component.setData("import QtQuick 2.12\nImage { cache: false }", QUrl());
        const std::unique_ptr<QObject> image(component.create());
        QVERIFY2(image, qPrintable(component.errorString()));

        // Capturing begins before the source is set, since setting it starts the download and a
        // warning may follow at any moment.
        CapturedMessages::start();
        image->setProperty("source", m_server->url(name));
        // The values of Image.Ready and Image.Error in QML, where status is read as a plain
        // number.
        enum { Ready = 1, Error = 3 };
        // The "silent" row ends only when the download limit strikes, so the wait must outlast it:
        // 15 s and 10 s of slack.
        QTRY_VERIFY_WITH_TIMEOUT(image->property("status").toInt() == Ready || image->property("status").toInt() == Error,
                                 downloadTimeLimitMs + 10000);
        CapturedMessages::stop();

        QCOMPARE(image->property("status").toInt(), warning.isEmpty() ? int(Ready) : int(Error));
        const QStringList cancelled = CapturedMessages::all().filter("Download cancelled:");
        QCOMPARE(cancelled.size(), warning.isEmpty() ? 0 : 1);
        // After a redirection the warning names the target, not the address that was asked for.
        const QString cancelledUrl = displayUrl(name == "local" ? m_server->localFileUrl() : m_server->url(name));
        if (!warning.isEmpty())
            QVERIFY2(cancelled.first().contains(cancelledUrl + " " + warning), qPrintable(cancelled.first()));
    }
};

// Image needs a GUI application, so the guiless main of the other tests would not do.
QTEST_MAIN(TestBoundedDownloads)
#include "tst_boundeddownloads.moc"
