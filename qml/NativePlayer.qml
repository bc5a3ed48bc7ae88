import QtMultimedia 5.12
import QtQuick 2.2

// The window's own media player, for a launch whose stream is not a GStreamer endpoint. The
// window makes it only when it gets a source, so the multimedia module and its GStreamer player
// stay unloaded in the usual case.
Item {
    property alias player: nativeVideoPlayer

    MediaPlayer {
        id: nativeVideoPlayer
        objectName: "nativeVideoPlayer"
        autoPlay: true
    }

    VideoOutput {
        anchors.fill: parent
        source: nativeVideoPlayer
    }
}
