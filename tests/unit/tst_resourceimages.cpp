// The window's own images load without Qt's image-format plugins, and keep their "qrc:" sources;
// a skin's toolbar image asked for at a size is painted at that size.
#include "ui/resourceimages.h"

#include <QFile>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QtTest>
#include <memory>

// Creates a QML Image for each data row, gives it a source and perhaps a requested size, and
// checks its status, source and resulting size. Each row has an engine of its own, prepared by
// loadResourceImagesWithoutPlugins() before the image exists. Afterwards the process's own memory
// map is searched for an image-format plugin, which shows whether Qt loaded one behind the scenes.
class TestResourceImages : public QObject {
    Q_OBJECT
private slots:
    // Registers the resources explicitly, as Qt requires when they are linked in from a static
    // library.
    void initTestCase() { Q_INIT_RESOURCE(qml); }
    void loads_data();
    void loads();
};

void TestResourceImages::loads_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QSize>("sourceSize"); // invalid: none set
    QTest::addColumn<int>("status"); // QQuickImageBase::Status
    QTest::addColumn<QSize>("size");

    // The numbers stand in for the enumeration named above, since the status is read as a plain
    // property.
    constexpr int ready = 1;
    constexpr int error = 3;
    QTest::newRow("toolbar button") << "qrc:/images/zoom_end.png" << QSize() << ready << QSize(120, 102);
    QTest::newRow("toolbar button at three times its shown size")
        << "qrc:/images/zoom_end.png" << QSize(180, 153) << ready << QSize(180, 153);
    // The size is taken as given, without keeping the picture's shape.
    QTest::newRow("toolbar button at a shown size of another shape")
        << "qrc:/images/google_cc.png" << QSize(51, 40) << ready << QSize(51, 40);
    QTest::newRow("logo") << "qrc:/images/orvex.png" << QSize() << ready << QSize(300, 120);
    QTest::newRow("no such image") << "qrc:/images/none.png" << QSize() << error << QSize(0, 0);
    QTest::newRow("no such image, at a size") << "qrc:/images/none.png" << QSize(51, 51) << error << QSize(0, 0);
}

void TestResourceImages::loads()
{
    QFETCH(QString, source);
    QFETCH(QSize, sourceSize);
    QFETCH(int, status);
    QFETCH(QSize, size);

    QQmlEngine engine;
    loadResourceImagesWithoutPlugins(&engine);
    QQmlComponent component(&engine);
    component.setData("import QtQuick 2.0\nImage {}", QUrl());
    // Creation is left open so that source and size are both set before the image starts to load.
    // Declared after the engine and the component, the image is destroyed before them.
    std::unique_ptr<QObject> image(component.beginCreate(engine.rootContext()));
    QVERIFY2(image, qPrintable(component.errorString()));
    image->setProperty("source", source);
    if (sourceSize.isValid())
        image->setProperty("sourceSize", sourceSize);
    component.completeCreate();

    QCOMPARE(image->property("status").toInt(), status);
    // The address must read back unchanged, however the image was loaded.
    QCOMPARE(image->property("source").toUrl(), QUrl(source));
    QCOMPARE(QSize(image->property("implicitWidth").toInt(), image->property("implicitHeight").toInt()), size);

    // Linux lists here every file mapped into the process, including shared libraries, so a loaded
    // plugin shows by its path.
    QFile maps(QStringLiteral("/proc/self/maps"));
    QVERIFY(maps.open(QIODevice::ReadOnly));
    QVERIFY2(!maps.readAll().contains("/imageformats/"), "an image-format plugin was loaded");
}

QTEST_MAIN(TestResourceImages)
#include "tst_resourceimages.moc"
