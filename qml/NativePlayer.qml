import QtMultimedia 5.12
import QtQuick 2.2

// The window's own media player, for a launch whose stream is not a GStreamer endpoint. The
// window makes it only when it gets a source, so the multimedia module and its GStreamer player
// stay unloaded in the usual case.
Item {
    id: nativePlayer
    property alias player: nativeVideoPlayer
    // The player's own words when its source fails; empty while it plays.
    property string failure: ""

    MediaPlayer {
        id: nativeVideoPlayer
        objectName: "nativeVideoPlayer"
        autoPlay: true
        onError: nativePlayer.failure = qsTr("cannot play %1: %2").arg(source).arg(errorString)
        onPlaybackStateChanged: {
            if (playbackState === MediaPlayer.PlayingState && error === MediaPlayer.NoError)
                nativePlayer.failure = ""
        }
    }

    VideoOutput {
        anchors.fill: parent
        source: nativeVideoPlayer
    }
}
