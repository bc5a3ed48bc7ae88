#pragma once

#include <QObject>
#include <QPoint>
#include <QPointF>

// The user's hand on the application: a pointer that moves, a button or key pressed, a wheel
// turned, a touch. The window's controls come back on activity() and hide the pointer through
// pointerHidden while they are away. One per window; GUI thread.
class UserActivity : public QObject {
    Q_OBJECT
    // Where the pointer last moved, in the coordinates of the window it moved over.
    Q_PROPERTY(QPointF pointer READ pointer NOTIFY activity)
    // No pointer is drawn anywhere in the application while true.
    Q_PROPERTY(bool pointerHidden READ pointerHidden WRITE setPointerHidden NOTIFY pointerHiddenChanged)
public:
    explicit UserActivity(QObject *parent = nullptr);
    ~UserActivity() override;

    QPointF pointer() const { return m_pointer; }
    bool pointerHidden() const { return m_pointerHidden; }
    void setPointerHidden(bool hidden);

signals:
    void activity();
    void pointerHiddenChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointF m_pointer{-1, -1}; // nowhere in any window until the pointer moves
    QPoint m_lastGlobalPointer{-1, -1};
    bool m_pointerHidden = false;
};
