// Qt Quick Test runner for the window documents.
//
// Besides the documents' own types it gives the tests two recorders, set as context
// properties of every test engine:
//   qmlLog          - the lines the documents write with console.log
//   externalBrowser - the addresses handed to the system's browser (Qt.openUrlExternally)
//   accessibility   - what Qt's accessibility layer, which the platform's bridge exports to screen
//                     readers, tells about an item

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QDesktopServices>
#include <QMutex>
#include <QMutexLocker>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QtQuickTest>
#include <QtWebEngine>

#include "ui/qmltypes.h"

namespace {

// Keeps the console lines of the QML documents. The message handler is entered from any
// thread (the web engine logs too), so the list is guarded.
class ConsoleRecorder : public QObject {
    Q_OBJECT
public:
    Q_INVOKABLE QStringList lines() const
    {
        QMutexLocker lock(&m_mutex);
        return m_lines;
    }
    // Empties the list and puts the recorder in front of Qt Test's message handler, which
    // Qt Quick Test installs only once the first test case runs; Qt Test still sees every message.
    Q_INVOKABLE void restart();

    void record(const QString &line)
    {
        QMutexLocker lock(&m_mutex);
        m_lines.append(line);
    }

private:
    mutable QMutex m_mutex;
    QStringList m_lines;
};

// Receives what Qt.openUrlExternally would give the system's browser.
class BrowserRecorder : public QObject {
    Q_OBJECT
public:
    Q_INVOKABLE QStringList urls() const { return m_urls; }
    Q_INVOKABLE void clear() { m_urls.clear(); }

public slots:
    void openUrl(const QUrl &url) { m_urls.append(url.toString()); }

private:
    QStringList m_urls;
};

// Reads items through QAccessible, as the platform bridge does.
class AccessibilityReader : public QObject {
    Q_OBJECT
public:
    AccessibilityReader() { QAccessible::setActive(true); }

    // name, description, role (a QAccessible::Role, as QML's Accessible names them), checkable, checked,
    // and value for items that have one; empty for an item the layer does not know.
    Q_INVOKABLE QVariantMap describe(QObject *item) const
    {
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(item);
        if (!face)
            return {};
        const QAccessible::State state = face->state();
        QVariantMap found{
            {"name", face->text(QAccessible::Name)},
            {"description", face->text(QAccessible::Description)},
            {"role", int(face->role())},
            {"checkable", bool(state.checkable)},
            {"checked", bool(state.checked)},
        };
        if (QAccessibleValueInterface *value = face->valueInterface())
            found.insert("value", value->currentValue());
        return found;
    }

    // Presses the item as a screen reader does, through its press action.
    Q_INVOKABLE bool press(QObject *item) const
    {
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(item);
        QAccessibleActionInterface *actions = face ? face->actionInterface() : nullptr;
        if (!actions || !actions->actionNames().contains(QAccessibleActionInterface::pressAction()))
            return false;
        actions->doAction(QAccessibleActionInterface::pressAction());
        return true;
    }
};

ConsoleRecorder *consoleRecorder = nullptr;
QtMessageHandler testMessageHandler = nullptr;

void recordingHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (qstrcmp(context.category, "qml") == 0 || qstrcmp(context.category, "js") == 0)
        consoleRecorder->record(message);
    testMessageHandler(type, context, message);
}

void ConsoleRecorder::restart()
{
    {
        QMutexLocker lock(&m_mutex);
        m_lines.clear();
    }
    consoleRecorder = this;
    const QtMessageHandler current = qInstallMessageHandler(recordingHandler);
    if (current != recordingHandler)
        testMessageHandler = current;
}

class Setup : public QObject {
    Q_OBJECT
public slots:
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        for (const char *scheme : {"http", "https", "file", "ftp", "mailto", "javascript", "smb"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &m_browser, "openUrl");
        engine->rootContext()->setContextProperty("qmlLog", &m_console);
        engine->rootContext()->setContextProperty("externalBrowser", &m_browser);
        engine->rootContext()->setContextProperty("accessibility", &m_accessibility);
    }

private:
    ConsoleRecorder m_console;
    BrowserRecorder m_browser;
    AccessibilityReader m_accessibility;
};

} // namespace

int main(int argc, char **argv)
{
    Q_INIT_RESOURCE(qml);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // The tests run without a display, where no OpenGL context can be made: Qt Quick and the
    // web views draw in software instead.
    QQuickWindow::setSceneGraphBackend(QSGRendererInterface::Software);
    QtWebEngine::initialize();
    registerWindowTypes();
    Setup setup;
    return quick_test_main_with_setup(argc, argv, "tst_qml", nullptr, &setup);
}

#include "tst_qml.moc"
