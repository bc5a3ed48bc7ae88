// The watch on the user's hand: which events count as activity (a pointer that rests while the
// window changes under it does not), and the pointer hidden and given back.
#include "ui/useractivity.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QWindow>
#include <QtTest>

class TestUserActivity : public QObject {
    Q_OBJECT
private slots:
    void countsTheHandNotTheWindow();
    void hidesAndGivesBackThePointer();
};

namespace {
void moveTo(QWindow *window, QPoint place)
{
    QMouseEvent move(QEvent::MouseMove, place, window->mapToGlobal(place), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &move);
}
} // namespace

void TestUserActivity::countsTheHandNotTheWindow()
{
    QWindow window;
    UserActivity activity;
    QSignalSpy spy(&activity, &UserActivity::activity);

    moveTo(&window, QPoint(10, 20));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(activity.pointer(), QPointF(10, 20));
    moveTo(&window, QPoint(10, 20)); // the same place again: the window changed, not the hand
    QCOMPARE(spy.count(), 1);
    moveTo(&window, QPoint(11, 20));
    QCOMPARE(spy.count(), 2);

    QKeyEvent key(QEvent::KeyPress, Qt::Key_M, Qt::NoModifier, "m");
    QCoreApplication::sendEvent(&window, &key);
    QCOMPARE(spy.count(), 3);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(11, 20), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &press);
    QCOMPARE(spy.count(), 4);
    QEvent paint(QEvent::UpdateRequest);
    QCoreApplication::sendEvent(&window, &paint);
    QCOMPARE(spy.count(), 4);
}

void TestUserActivity::hidesAndGivesBackThePointer()
{
    QVERIFY(!QGuiApplication::overrideCursor());
    {
        UserActivity activity;
        activity.setPointerHidden(true);
        QVERIFY(QGuiApplication::overrideCursor());
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::BlankCursor);
        activity.setPointerHidden(true); // once hidden, once given back
        activity.setPointerHidden(false);
        QVERIFY(!QGuiApplication::overrideCursor());
        activity.setPointerHidden(true);
    }
    QVERIFY2(!QGuiApplication::overrideCursor(), "a watch that goes gives the pointer back");
}

QTEST_MAIN(TestUserActivity)
#include "tst_useractivity.moc"
