/*
 * Bridges D-Bus calls and the viewer in both directions. Two adaptors, owned by MediaControls,
 * hold no state: their properties read its members when a client asks, and their slots go through
 * its setters to the callbacks in Actions. The other way, a change of title, volume or pause state
 * is stored first and then sent out by announce(). Until publish() has succeeded, announce() drops
 * its signal, but the stored values stay readable, so a title set early still reaches a client
 * that asks later.
 */
#include "app/mediacontrols.h"

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDebug>
#include <QFileInfo>
#include <QStringList>
#include <utility>

namespace {
// Requested in publish() and given back in the destructor. The bus grants a name to one owner at a
// time.
const QString serviceName = QStringLiteral("org.mpris.MediaPlayer2.orvex");
const QString objectPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString playerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");

// org.mpris.MediaPlayer2: the application as a whole.
class RootAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(bool CanQuit READ canQuit)
    Q_PROPERTY(bool CanRaise READ canRaise)
    Q_PROPERTY(bool HasTrackList READ hasTrackList)
    Q_PROPERTY(QString Identity READ identity)
    Q_PROPERTY(QString DesktopEntry READ desktopEntry)
    Q_PROPERTY(QStringList SupportedUriSchemes READ none)
    Q_PROPERTY(QStringList SupportedMimeTypes READ none)
public:
    explicit RootAdaptor(MediaControls *controls) : QDBusAbstractAdaptor(controls), m_controls(controls) {}
    bool canQuit() const { return true; }
    bool canRaise() const { return false; }
    bool hasTrackList() const { return false; }
    QString identity() const { return QStringLiteral("Orvex"); }
    QString desktopEntry() const { return QStringLiteral("orvex"); }
    // Serves both list properties: with no schemes and no MIME types on offer, the empty OpenUri
    // below fits what clients are told.
    QStringList none() const { return {}; }

public slots:
    // Does nothing, in keeping with CanRaise being false.
    void Raise() {}
    void Quit() { m_controls->quit(); }

private:
    MediaControls *m_controls;
};

// org.mpris.MediaPlayer2.Player: a live stream, so no track to skip to and no position to seek.
class PlayerAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ playbackStatus)
    Q_PROPERTY(double Rate READ one)
    Q_PROPERTY(double MinimumRate READ one)
    Q_PROPERTY(double MaximumRate READ one)
    Q_PROPERTY(QVariantMap Metadata READ metadata)
    Q_PROPERTY(double Volume READ volume WRITE setVolume)
    Q_PROPERTY(qlonglong Position READ position)
    Q_PROPERTY(bool CanGoNext READ no)
    Q_PROPERTY(bool CanGoPrevious READ no)
    Q_PROPERTY(bool CanPlay READ yes)
    Q_PROPERTY(bool CanPause READ yes)
    Q_PROPERTY(bool CanSeek READ no)
    Q_PROPERTY(bool CanControl READ yes)
public:
    explicit PlayerAdaptor(MediaControls *controls) : QDBusAbstractAdaptor(controls), m_controls(controls) {}
    // Computed from paused() on each read, so it cannot drift from the state that setPaused()
    // announces.
    QString playbackStatus() const { return m_controls->paused() ? QStringLiteral("Paused") : QStringLiteral("Playing"); }
    double one() const { return 1.0; }
    QVariantMap metadata() const { return m_controls->metadata(); }
    double volume() const { return m_controls->volume(); }
    // A client's write to Volume lands here as a fraction. The value read back by volume() stays
    // the old one until volumeChanged() reports the new level.
    void setVolume(double volume) { m_controls->setVolume(volume); }
    qlonglong position() const { return 0; }
    bool yes() const { return true; }
    bool no() const { return false; }

public slots:
    // Toggles from the current state, whereas Play and Pause name the state they want and have no
    // effect when it already holds.
    void PlayPause() { m_controls->setPaused(!m_controls->paused()); }
    void Play() { m_controls->setPaused(false); }
    void Pause() { m_controls->setPaused(true); }
    void Stop() { m_controls->quit(); }
    // The calls from here to OpenUri belong to the interface, so they exist for clients that call
    // them regardless; CanGoNext, CanGoPrevious and CanSeek answer false to match.
    void Next() {}
    void Previous() {}
    void Seek(qlonglong) {}
    void SetPosition(const QDBusObjectPath &, qlonglong) {}
    void OpenUri(const QString &) {}

signals:
    void Seeked(qlonglong position);

private:
    MediaControls *m_controls;
};
} // namespace

MediaControls::MediaControls(Actions actions, QObject *parent) : QObject(parent), m_actions(std::move(actions))
{
    // Parenting to this object is what makes these adaptors: ExportAdaptors in publish() exports
    // the adaptor children it finds, and QObject deletes them along with their parent, so no
    // pointer is kept.
    new RootAdaptor(this);
    new PlayerAdaptor(this);
}

MediaControls::~MediaControls()
{
    // Without this check, an object that was never published would still open the session bus
    // here, which sessionBusExists() is there to prevent.
    if (m_published)
        QDBusConnection::sessionBus().unregisterService(serviceName);
}

namespace {
// Whether the desktop has a session bus to reach: one named in the environment, or the user's bus
// socket. Without one, asking for the session bus would have the D-Bus library start a bus of its
// own through the X display (dbus-launch), for a viewer that only offers its controls.
bool sessionBusExists()
{
    // Being set is enough here, even if nothing answers at that address; publish() catches that
    // case with isConnected().
    if (qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // The empty check matters: an unset variable would otherwise make the path /bus. With
    // /run/user/1000 the socket looked for is /run/user/1000/bus.
    return !runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/bus"));
}
} // namespace

bool MediaControls::publish()
{
    if (!sessionBusExists()) {
        qDebug() << "No session bus: the desktop's media controls do not reach the viewer";
        return false;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        qDebug() << "No session bus: the desktop's media controls do not reach the viewer";
        return false;
    }
    // The object comes first, so that a client which sees the name appear finds the object behind
    // it. If the object is refused, the name is not requested; if the name is refused, the object
    // is withdrawn again below and m_published stays false.
    if (!bus.registerObject(objectPath, this, QDBusConnection::ExportAdaptors) || !bus.registerService(serviceName)) {
        qDebug() << "The desktop's media controls are not available:" << bus.lastError().message();
        bus.unregisterObject(objectPath);
        return false;
    }
    m_published = true;
    qDebug() << "The desktop's media controls reach the viewer as" << serviceName;
    return true;
}

QVariantMap MediaControls::metadata() const
{
    // The value types decide the D-Bus types: QDBusObjectPath goes out as an object path and
    // qlonglong as a 64-bit integer, where a plain QString or int would be sent as something else.
    // A client that checks types would miss those entries.
    return {{QStringLiteral("mpris:trackid"), QVariant::fromValue(QDBusObjectPath(QStringLiteral("/org/orvex/live")))},
            {QStringLiteral("xesam:title"), m_title.isEmpty() ? QStringLiteral("Orvex") : m_title},
            {QStringLiteral("xesam:artist"), QStringList{QStringLiteral("Live")}},
            {QStringLiteral("mpris:length"), qlonglong(0)}};
}

void MediaControls::setTitle(const QString &title)
{
    if (title == m_title)
        return;
    m_title = title;
    // Metadata is a single property, so a new title sends the whole map again.
    announce({{QStringLiteral("Metadata"), metadata()}});
}

void MediaControls::volumeChanged(double level)
{
    // Slider scale to MPRIS scale: 75 becomes 0.75, and 120 is held at 1.0.
    const double volume = qBound(0.0, level / 100.0, 1.0);
    // qFuzzyCompare is unreliable when a value is 0, so both sides are shifted by 1. A first level
    // of 50 gives 0.5, equal to the starting m_volume, and nothing is announced.
    if (qFuzzyCompare(volume + 1.0, m_volume + 1.0))
        return;
    m_volume = volume;
    announce({{QStringLiteral("Volume"), m_volume}});
}

void MediaControls::setPaused(bool paused)
{
    if (paused == m_paused)
        return;
    // Stored before the callback, because the callback may call back into this method. If a stream
    // refuses to pause, the nested setPaused(false) then finds m_paused true and goes through;
    // stored afterwards, it would be dropped as no change and the state would end as paused.
    m_paused = paused;
    m_actions.setPaused(paused);
    // What the viewer did: a stream that cannot pause has answered with setPaused(false) meanwhile.
    announce({{QStringLiteral("PlaybackStatus"), m_paused ? QStringLiteral("Paused") : QStringLiteral("Playing")}});
}

void MediaControls::setVolume(double volume)
{
    qDebug() << "The desktop's media controls set the volume to" << volume;
    // Clamped before scaling: 0.3 becomes 30 and 1.7 becomes 100. m_volume is left alone here;
    // only volumeChanged() updates it and announces it.
    m_actions.setVolume(qBound(0.0, volume, 1.0) * 100.0);
}

void MediaControls::announce(const QVariantMap &changed)
{
    if (!m_published)
        return;
    QDBusMessage signal = QDBusMessage::createSignal(objectPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                     QStringLiteral("PropertiesChanged"));
    // The three arguments of PropertiesChanged in their fixed order: the interface, the changed
    // properties with their values, and the names of properties invalidated without a value, here
    // none.
    signal << playerInterface << changed << QStringList();
    QDBusConnection::sessionBus().send(signal);
}

#include "mediacontrols.moc"
