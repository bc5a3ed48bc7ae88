import QtQuick 2.12
import org.freedesktop.gstreamer.GLVideoItem 1.0

// Loaded by the video element only after the first pipeline exists: the module above is
// registered by GStreamer's Qt sink plugin when that plugin is loaded.
GstGLVideoItem {
    id: video
    objectName: "videoItem"
}
