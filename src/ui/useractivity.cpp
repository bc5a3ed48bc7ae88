#include "ui/useractivity.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QWindow>

UserActivity::UserActivity(QObject *parent) : QObject(parent)
{
    // On the application: a key that is a shortcut never reaches the window as a key press.
    QCoreApplication::instance()->installEventFilter(this);
}

UserActivity::~UserActivity()
{
    setPointerHidden(false);
}

void UserActivity::setPointerHidden(bool hidden)
{
    if (hidden == m_pointerHidden)
        return;
    m_pointerHidden = hidden;
    if (hidden)
        QGuiApplication::setOverrideCursor(QCursor(Qt::BlankCursor));
    else
        QGuiApplication::restoreOverrideCursor();
    emit pointerHiddenChanged();
}

bool UserActivity::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseMove: {
        // A window that appears or changes under a resting pointer gets moves without a move of
        // the hand: only a new place on the screen counts. Qt Quick passes each move on to its
        // items, so only the window's own copy is read.
        if (!qobject_cast<QWindow *>(watched))
            break;
        const auto *move = static_cast<QMouseEvent *>(event);
        if (move->globalPos() == m_lastGlobalPointer)
            break;
        m_lastGlobalPointer = move->globalPos();
        m_pointer = move->windowPos();
        emit activity();
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
        emit activity();
        break;
    default:
        break;
    }
    return false;
}
