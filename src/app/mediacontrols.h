#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <functional>

// The desktop's media controls (MPRIS 2): the viewer is "org.mpris.MediaPlayer2.orvex" on the
// session bus, so that media keys and the desktop's media panel pause and play the stream, stop
// the viewer (it quits, as the toolbar's quit button does), set the volume and show what plays.
// Pause freezes the picture and silences the sound while the stream goes on being received, so
// that playing again is live at once. Without a session bus the viewer plays on without them.
// GUI thread.
class MediaControls : public QObject {
    Q_OBJECT
public:
    struct Actions {
        std::function<void(bool paused)> setPaused;
        // level: the window's slider value, 0 to 100.
        std::function<void(double level)> setVolume;
        std::function<void()> quit;
    };
    explicit MediaControls(Actions actions, QObject *parent = nullptr);
    ~MediaControls() override;

    // Registers on the session bus; false (and a debug message) where there is none, or the name
    // is taken by another copy.
    bool publish();

    bool paused() const { return m_paused; }
    double volume() const { return m_volume; }
    QVariantMap metadata() const;

    // The attendee's own moves and the launch's event, told to the desktop.
    void setTitle(const QString &title);
    void volumeChanged(double level);

    // What the desktop asks.
    void setPaused(bool paused);
    void setVolume(double volume);
    void quit() { m_actions.quit(); }

private:
    // Tells the desktop that these properties of the player interface changed.
    void announce(const QVariantMap &changed);

    Actions m_actions;
    bool m_published = false;
    bool m_paused = false;
    double m_volume = 0.5; // MPRIS's scale, 0 to 1: the slider's starting 50
    QString m_title;
};
