// The window's own images load without Qt's image-format plugins, and keep their "qrc:" sources.
#include "ui/resourceimages.h"

#include <QFile>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QtTest>
#include <memory>

class TestResourceImages : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { Q_INIT_RESOURCE(qml); }
    void loads_data();
    void loads();
};

void TestResourceImages::loads_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("status"); // QQuickImageBase::Status
    QTest::addColumn<QSize>("size");

    // QQuickImageBase is a private Qt class, so its status values are written out as numbers.
    constexpr int ready = 1;
    constexpr int error = 3;
    QTest::newRow("toolbar button") << "qrc:/images/zoom_end.png" << ready << QSize(120, 102);
    QTest::newRow("logo") << "qrc:/images/orvex.png" << ready << QSize(300, 120);
    QTest::newRow("no such image") << "qrc:/images/none.png" << error << QSize(0, 0);
}

void TestResourceImages::loads()
{
    QFETCH(QString, source);
    QFETCH(int, status);
    QFETCH(QSize, size);

    QQmlEngine engine;
    // This must come before the image starts to load, so that the load already goes through the
    // prepared engine.
    loadResourceImagesWithoutPlugins(&engine);
    QQmlComponent component(&engine);
    component.setData("import QtQuick 2.0\nImage {}", QUrl());
    // Creation is split so that the source is set before the component completes, as if written in
    // the document. Image loads such a source synchronously by default, so its status can be read
    // right after completeCreate().
    std::unique_ptr<QObject> image(component.beginCreate(engine.rootContext()));
    QVERIFY2(image, qPrintable(component.errorString()));
    image->setProperty("source", source);
    component.completeCreate();

    QCOMPARE(image->property("status").toInt(), status);
    QCOMPARE(image->property("source").toUrl(), QUrl(source));
    QCOMPARE(QSize(image->property("implicitWidth").toInt(), image->property("implicitHeight").toInt()), size);

    // Linux lists each mapped library with its path here, so a plugin loaded from an imageformats
    // directory would show up.
    QFile maps(QStringLiteral("/proc/self/maps"));
    QVERIFY(maps.open(QIODevice::ReadOnly));
    QVERIFY2(!maps.readAll().contains("/imageformats/"), "an image-format plugin was loaded");
}

QTEST_MAIN(TestResourceImages)
#include "tst_resourceimages.moc"
