#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <mutex>

// Collects the log messages a test provokes, from any thread, in place of printing them.
class CapturedMessages {
public:
    // Clears what was collected and starts collecting; stop() gives Qt its own handler back.
    static void start()
    {
        const std::lock_guard<std::mutex> lock(mutex());
        messages().clear();
        qInstallMessageHandler(collect);
    }
    static void stop() { qInstallMessageHandler(nullptr); }

    // The texts of the collected messages of one type that begin with start.
    static QStringList texts(QtMsgType type, const QString &start = QString())
    {
        const std::lock_guard<std::mutex> lock(mutex());
        QStringList found;
        for (const Message &message : qAsConst(messages()))
            if (message.type == type && message.text.startsWith(start))
                found << message.text;
        return found;
    }
    static int count(QtMsgType type, const QString &start = QString()) { return texts(type, start).size(); }

    // The texts of all collected messages, whatever their type, in order.
    static QStringList all()
    {
        const std::lock_guard<std::mutex> lock(mutex());
        QStringList found;
        for (const Message &message : qAsConst(messages()))
            found << message.text;
        return found;
    }

private:
    struct Message {
        QtMsgType type;
        QString text;
    };
    // A standard mutex, so that ThreadSanitizer sees the lock (it cannot see QMutex).
    static std::mutex &mutex()
    {
        static std::mutex instance;
        return instance;
    }
    static QList<Message> &messages()
    {
        static QList<Message> instance;
        return instance;
    }
    static void collect(QtMsgType type, const QMessageLogContext &, const QString &text)
    {
        const std::lock_guard<std::mutex> lock(mutex());
        messages().append({type, text});
    }
};
