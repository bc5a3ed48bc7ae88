#pragma once

#include "app/localinstanceapplication.h"
#include "config/endpoint.h"
#include "pipeline/pipelinehost.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QUdpSocket>
#include <QUrl>
#include <QVariantMap>

class QQmlApplicationEngine;

// The program's one application object: the Qt application, the guard against a second copy
// and the keeper of the launch state. Every member function runs on the GUI thread.
class OrvexApp : public LocalInstanceApplication, public PipelineHost {
    Q_OBJECT
public:
    OrvexApp(int &argc, char **argv);
    ~OrvexApp() override;

    // Reads a launch URL (config/launchurl.h) and applies it to the launch state.
    void parseUrlQuery(const QString &url);
    void parseUrlQuery(const QUrl &url);

    // QML bridge (qmlbridge.cpp).
    void setQmlValue(const QString &key, QString value, bool open = false);
    void pushQmlValues();
    // Panel addresses that wait for the window's scene graph (see ui/webpanelgraphics.h).
    void showWaitingPanels();
    void onStatistics(const StreamStatistics &figures) override;
    // The status line over the video area, text in English (for the log) and shownText in the
    // user's language; kept, and shown again when the window appears.
    void showStatus(const QString &text, const QString &shownText);
    // The unicast stream that the window's media player plays while multicast is away; empty: none,
    // the window shows the pipelines' picture. Kept, and shown again when the window appears.
    void showUnicast(const QString &url);
    // Closed captions of the stream: whether it carries any (the captions button shows), and the
    // caption to draw over the picture.
    void showCaptions(bool present, const QString &text);
    // The stream's tracks for the window's menu named menu (its objectName): the values of its
    // properties (the tracks, the position of the one in use). Kept, and shown again when the
    // window appears.
    void showTrackMenu(const QString &menu, const QVariantMap &properties);

    // Moves the window's volume slider to level (0 to 100), as the attendee would; the volume
    // follows from the window.
    void setWindowVolume(double level);

    // Packet trace mode (tracemode.cpp) and the network report (diagnostics/networkreport.h).
    void runTraceMode();
    void printNetworkInterfaces();

    void onMessageReceived(quint32 instanceId, QByteArray message);
    void openUserActionUrl() override;
    int maximumFailureCount() const override { return m_maximumFailureCount; }
    int fixedLatencyMs() const override { return m_fixedLatencyMs; }
    bool standby() const override { return m_standby; }
    void scheduleTestPattern(bool use);
    void runTestPattern();
    void startProtocolHandlerSimulator(const QString &url);
    // Four made-up statistics, one every stepMs (4 s unless a test asks for less).
    static constexpr int statisticsSimulatorStepMs = 4000;
    void startStatisticsSimulator(bool on, int stepMs = statisticsSimulatorStepMs);

    // Launch state. main sets m_engine and m_trace; the pipeline manager reads
    // m_maximumFailureCount, m_fixedLatencyMs and m_standby (as PipelineHost); the configuration loader writes m_properties.
    QList<Endpoint> m_streams;
    QString m_trace;
    int m_packetCount = 1;
    double m_timeoutSeconds = 5.0;
    QQmlApplicationEngine *m_engine = nullptr;
    int m_qmlDelayCount = 0;
    QString m_simulatedUrl;
    QUdpSocket m_traceSocket;
    QString m_nativePlayerSource;
    QString m_unicastSource;
    QString m_failureMessageUrl;
    int m_maximumFailureCount = 0;
    int m_fixedLatencyMs = 0;
    bool m_standby = false; // the configuration file's standby=on, then the launches
    QStringList m_qmlResetNames{QStringLiteral("ccUrl"), QStringLiteral("qaUrl"), QStringLiteral("skin"),
                                QStringLiteral("logo"), QStringLiteral("headerColor"),
                                QStringLiteral("ignoreCertificateErrors")};
    QHash<QString, QString> m_properties;
    bool m_qmlLoaded = false;
    bool m_userActionShown = false;
    QString m_statusText;
    QString m_shownStatusText;
    bool m_streamHasCaptions = false;
    QHash<QString, QVariantMap> m_trackMenus;
    struct PanelValue {
        QString url;
        bool open = false;
    };
    QHash<QString, PanelValue> m_panelsWaitingForWindow;

signals:
    // Part of the object's interface for the desktop's file-open events, which the default
    // handling of QGuiApplication takes: never emitted.
    void fileOpenEvent(QUrl url);
    // url: a unicast endpoint's whole URL, empty for the other kinds.
    void addHostPortSettings(QString host, int port, double timeoutSec, QString protocol, QString url);
    void restartPipeline();
    void perfLogSignal();
    void appLogSignal();
    // The launch URL's gstLog, handed on for a receiver that wants it; nothing receives it yet.
    void gstLogSignal(QString);
    void webinarIdSignal(QString wid);
    // The launch URL's audioLanguage: the language the attendee wants to hear.
    void audioLanguageSignal(QString language);
    // The launch URL's cc: "on", "off", or the language of the captions to show.
    void captionsSignal(QString value);
    // The minutes the time-shift store keeps (0: none), from the launch URL or the configuration.
    void timeShiftSignal(double minutes);
    void setTestPattern(QString pattern);
    // The first stream endpoint that a launch URL names; the pipeline manager makes it current.
    void currentEndpointChosen(QString host, int port, QString protocol, QString url);
    // A launch named the event's key service (keyUrl).
    void keyServiceNamed(QUrl url);

public slots:
    void qmlObjectCreated(QObject *obj, QUrl objUrl);

private slots:
    void processPendingDatagrams();

public:
    // A timeShiftMinutes value: timeShiftSignal, or a warning for one that is no number of minutes.
    void applyTimeShiftMinutes(const QString &value);

private:
    // Which player the window shows, and its source.
    void showPlayer();
};
