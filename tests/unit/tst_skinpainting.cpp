// The skins' toolbar images painted at any size: the resource pictures are that painting on its
// canvas, and the window's image loader paints them at the size asked for.
#include "ui/resourceimages.h"
#include "ui/skinpainting.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QtTest>
#include <memory>

class TestSkinPainting : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { Q_INIT_RESOURCE(qml); }
    void resourcePicturesArePainted_data();
    void resourcePicturesArePainted();
};

void TestSkinPainting::resourcePicturesArePainted_data()
{
    QTest::addColumn<QString>("name");
    for (const QString &name : SkinPainting::names())
        QTest::newRow(qPrintable(name)) << name;
}

// tools/icongen writes the pictures from the same painting, so the screen shows what they show.
void TestSkinPainting::resourcePicturesArePainted()
{
    QFETCH(QString, name);
    const QImage picture = QImage(":/images/" + name + ".png").convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QVERIFY2(!picture.isNull(), "no picture in the resources");
    QCOMPARE(picture.size(), SkinPainting::canvasSize(name));
    QCOMPARE(SkinPainting::paint(name, picture.size()), picture);
}

QTEST_MAIN(TestSkinPainting)
#include "tst_skinpainting.moc"
