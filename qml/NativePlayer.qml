import QtMultimedia 5.12
import QtQuick 2.2
import OrvexText 1.0

// The window's own media player, for a launch whose stream is not a GStreamer endpoint and for the
// unicast stream that stands in while multicast is away. The window makes it only when it gets a
// source, so the multimedia module and its GStreamer player stay unloaded in the usual case.
Item {
    id: nativePlayer
    property alias player: nativeVideoPlayer
    // The player's own words when its source fails; empty while it plays.
    property string failure: ""
    // The source has buffered enough to show its picture; or it cannot be played, or ended (a
    // live stream that ends has failed), reason in the player's words.
    signal showing()
    signal failed(string reason)

    MediaPlayer {
        id: nativeVideoPlayer
        objectName: "nativeVideoPlayer"
        autoPlay: true
        onError: {
            nativePlayer.failure = qsTr("cannot play %1: %2").arg(DisplayUrl.shown(source)).arg(errorString)
            nativePlayer.failed(errorString)
        }
        onPlaybackStateChanged: {
            if (playbackState === MediaPlayer.PlayingState && error === MediaPlayer.NoError)
                nativePlayer.failure = ""
        }
        onStatusChanged: {
            if (status === MediaPlayer.Buffered)
                nativePlayer.showing()
            else if (status === MediaPlayer.EndOfMedia)
                nativePlayer.failed("the stream ended")
        }
    }

    VideoOutput {
        anchors.fill: parent
        source: nativeVideoPlayer
    }
}
