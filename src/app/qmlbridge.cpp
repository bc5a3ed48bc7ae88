// The application object's bridge into the window: every value the window shows is set by calling a function
// "orvex_set_<key>" on the root object of the loaded document. GUI thread only.
#include "logging/buildinfo.h"
#include "logging/displayurl.h"
#include "app/orvexapp.h"
#include "ui/webpanelgraphics.h"

#include <QDebug>
#include <QQmlApplicationEngine>
#include <QTimer>
#include <QUrl>
#include <QVariant>
#include <utility>

namespace {
constexpr int qmlDelayLimit = 5;
constexpr int qmlDelayMs = 1000;

// The window reads an address as QML reads a url, so the scheme taken here is the one it would load.
QString schemeOf(const QString &address)
{
    return QUrl(address, QUrl::TolerantMode).scheme().toLower();
}

// A web panel shows web pages only, besides the program's own pages: a panel that loaded a local
// file would show it, and its scripts could read further files and send them away.
bool isPanelAddress(const QString &scheme)
{
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("qrc");
}

// The logo is a web image (downloaded within bounds, see ui/boundeddownloads.h) or one of the
// program's own: a qrc: address, or a name without scheme, which the window finds among its
// resources. A local file could be any size, or a device that never ends.
bool isLogoAddress(const QString &scheme)
{
    return isPanelAddress(scheme) || scheme.isEmpty();
}

QObject *firstRootObject(QQmlApplicationEngine *engine)
{
    const QList<QObject *> roots = engine->rootObjects();
    return roots.isEmpty() ? nullptr : roots.first();
}

// The window's root object once the window is loaded, else null.
QObject *loadedRoot(bool loaded, QQmlApplicationEngine *engine)
{
    return loaded && engine ? firstRootObject(engine) : nullptr;
}
} // namespace

void OrvexApp::setQmlValue(const QString &key, QString value, bool open)
{
    if (value.isEmpty())
        open = false;
    if (!m_qmlLoaded)
        return;
    if (!m_engine) {
        qWarning() << "QML Engine invalid";
        return;
    }
    if (m_engine->rootObjects().isEmpty()) {
        qWarning() << "QML is not fully loaded, no root object";
        qDebug() << "Unable to load QML root objects.";
        ++m_qmlDelayCount;
        if (m_qmlDelayCount >= qmlDelayLimit) {
            qCritical() << "Giving up loading QA URL into URL, retries exceeded";
            return;
        }
        qDebug() << "Delaying QML setting until QML fully loaded";
        QTimer::singleShot(qmlDelayMs, this, &OrvexApp::pushQmlValues);
        return;
    }
    QObject *root = firstRootObject(m_engine);
    if (!root)
        return;

    const QString function = QStringLiteral("orvex_set_") + key;
    if (qEnvironmentVariableIsSet("ORVEX_QML_VERBOSE"))
        qDebug() << "Updating QML with " << key << " information: " << value
                 << QString(QStringLiteral(" by calling QML function '") + function + QLatin1Char('\''));

    // A key from a launch URL may hold a NUL byte; the name would end there and reach another function.
    const QByteArray name = function.toUtf8();
    if (name.contains('\0'))
        return;
    const bool panel = key == QLatin1String("qaUrl") || key == QLatin1String("ccUrl");
    if (!value.isEmpty() && (panel || key == QLatin1String("logo"))) {
        const QString scheme = schemeOf(value);
        if (panel ? !isPanelAddress(scheme) : !isLogoAddress(scheme)) {
            qWarning().noquote() << "Refusing to open URL with scheme" << scheme << value;
            value.clear();
            open = false;
        }
    }
    if (panel) {
        // A later address replaces one still waiting.
        m_panelsWaitingForWindow.remove(key);
        if (!value.isEmpty() && !prepareWebPanelGraphics(root)) {
            qDebug() << "The" << key << "panel waits until the window is first drawn";
            m_panelsWaitingForWindow.insert(key, {value, open});
            return;
        }
        QMetaObject::invokeMethod(root, name.constData(), Qt::AutoConnection, Q_ARG(QVariant, QVariant(value)),
                                  Q_ARG(QVariant, QVariant(open)));
    } else {
        QMetaObject::invokeMethod(root, name.constData(), Qt::AutoConnection, Q_ARG(QVariant, QVariant(value)));
    }
}

void OrvexApp::showWaitingPanels()
{
    const QHash<QString, PanelValue> waiting = std::exchange(m_panelsWaitingForWindow, {});
    for (auto panel = waiting.cbegin(); panel != waiting.cend(); ++panel)
        setQmlValue(panel.key(), panel->url, panel->open);
}

void OrvexApp::pushQmlValues()
{
    for (const QString &name : qAsConst(m_qmlResetNames))
        setQmlValue(name, QString(), false);
    setQmlValue(QStringLiteral("protocol"), m_streams.isEmpty() ? QString() : m_streams.first().protocol);
    setQmlValue(QStringLiteral("sha"), QString::fromLatin1(BuildInfo::buildId));
    setQmlValue(QStringLiteral("version"), BuildInfo::versionText());

    qDebug() << "All properties" << m_properties.keys();
    QString skin;
    for (auto entry = m_properties.cbegin(); entry != m_properties.cend(); ++entry) {
        const QString &key = entry.key();
        if (key == QLatin1String("skin")) {
            skin = entry.value();
            continue;
        }
        const QStringList pieces = key.split(QLatin1Char(':'));
        const bool open = pieces.size() > 1 && pieces.at(1) == QLatin1String("on");
        setQmlValue(pieces.first(), entry.value(), open);
    }
    if (skin.isEmpty()) {
        qDebug() << "Using default zoom skin";
        setQmlValue(QStringLiteral("skin"), QStringLiteral("zoom"));
    } else {
        setQmlValue(QStringLiteral("skin"), skin);
    }

    showPlayer();
}

// The window's own media player plays the launch's native source, or else the unicast stream
// while one stands in for multicast; otherwise the window shows GStreamer's picture.
void OrvexApp::showPlayer()
{
    const bool native = !m_nativePlayerSource.isEmpty() || !m_unicastSource.isEmpty();
    setQmlValue(QStringLiteral("player"), native ? QStringLiteral("native") : QStringLiteral("gst"));
    if (!m_nativePlayerSource.isEmpty()) {
        qDebug().noquote() << "Native video player source: " << displayUrl(m_nativePlayerSource);
        setQmlValue(QStringLiteral("native_player_source"), m_nativePlayerSource);
        return;
    }
    // Not an "orvex_set_" function, so no key of a launch URL can reach it.
    if (QObject *root = loadedRoot(m_qmlLoaded, m_engine))
        QMetaObject::invokeMethod(root, "orvex_play_unicast", Qt::AutoConnection,
                                  Q_ARG(QVariant, QVariant(m_unicastSource)));
}

void OrvexApp::showUnicast(const QString &url)
{
    if (url != m_unicastSource)
        qDebug() << (url.isEmpty() ? "The window shows the multicast picture again" : "The window plays the unicast stream");
    m_unicastSource = url;
    showPlayer();
}

void OrvexApp::onStatistics(const StreamStatistics &figures)
{
    if (!m_engine)
        return;
    QObject *root = firstRootObject(m_engine);
    if (!root)
        return;
    QMetaObject::invokeMethod(root, "orvex_update_statistics", Qt::AutoConnection,
                              Q_ARG(QVariant, QVariant(figures.toVariantMap())));
}

// Like the status line, not an "orvex_set_" function: no key of a launch URL can reach it.
void OrvexApp::showCaptions(bool present, const QString &text)
{
    if (present != m_streamHasCaptions)
        qDebug() << (present ? "The stream carries closed captions" : "No closed captions");
    m_streamHasCaptions = present;
    if (QObject *root = loadedRoot(m_qmlLoaded, m_engine))
        QMetaObject::invokeMethod(root, "orvex_show_captions", Qt::AutoConnection, Q_ARG(QVariant, QVariant(present)),
                                  Q_ARG(QVariant, QVariant(text)));
}

// Not an "orvex_set_" function, so no key of a launch URL can reach it.
void OrvexApp::showStatus(const QString &text, const QString &shownText)
{
    m_statusText = text;
    m_shownStatusText = shownText;
    if (QObject *root = loadedRoot(m_qmlLoaded, m_engine))
        QMetaObject::invokeMethod(root, "orvex_show_status", Qt::AutoConnection, Q_ARG(QVariant, QVariant(shownText)),
                                  Q_ARG(QVariant, QVariant(text)));
}
