#pragma once

#include "pipeline/gst/gstowners.h"

#include <QString>
#include <atomic>
#include <gst/gst.h>
#include <vector>

// The window's part of a pipeline's video branch: the elements after the branch's last queue or
// decoder, up to the video sink "glsink" (the converters, glupload and qmlglsink).
//
//   ... --> decoder or queue --(held)--> videoconvert --> ... --> glupload --> qmlglsink "glsink"
//
// qmlglsink can start only once the window's video item has its OpenGL context, about a second
// after start-up, while the rest of the pipeline plays at once: until the part joins, its elements
// stay in the NULL state, left out of the pipeline's state changes, and whatever reaches the held
// point is dropped there. The decoder goes on decoding from the first keyframe, so the first
// picture after the join needs no further keyframe from the sender. The sticky events (caps,
// segment) stay on the held pad and reach the part with its first picture.
//
// Where the window has the image output (videooutput.h), the pipeline's glupload and qmlglsink
// have been replaced as it was built (fitVideoSinkToWindowOutput): ... --(held)--> videoconvert
// --> orvexeightbits "windowdepth" (8 bits a sample) --> videoconvertscale "windowscale"
// --> capsfilter "windowsize" (the video item's size) --> appsink "glsink".
//
// Made, joined and destroyed on the GUI thread while its pipeline exists. The helper owns it; the
// video element borrows it.
// Under the image output, puts videoconvertscale "windowscale", capsfilter "windowsize" and an
// appsink "glsink" in place of a just-built pipeline's glupload and qmlglsink "glsink", before
// anything watches the sink; does nothing under the OpenGL output or in a pipeline without a
// "glsink". False where the sink is not glupload and qmlglsink or cannot be replaced. GUI thread.
bool fitVideoSinkToWindowOutput(GstElement *pipeline);

class VideoSinkPart {
public:
    // Holds back the part of a pipeline that is still in the NULL state. A pipeline without a
    // linked "glsink" has no part to hold, and plays whole.
    explicit VideoSinkPart(GstElement *pipeline);
    VideoSinkPart(const VideoSinkPart &) = delete;
    VideoSinkPart &operator=(const VideoSinkPart &) = delete;

    bool holdsBack() const { return bool(m_hold); }

    // Once the sink can reach the window's OpenGL context, whose renderer is glRenderer (empty
    // where unknown): chooses the colour conversion, starts the part inside the playing pipeline
    // and lets the pictures through. False when an element of the part cannot start. Only the
    // first call does anything; the later ones answer as it did.
    bool join(const QString &glRenderer);

private:
    // The format of the pictures at the held point, empty while none has been decoded.
    QString heldFormat() const;
    // Puts glcolorconvert between the part's glupload and its sink; false where the part has no
    // glupload right before the sink or the element cannot be made.
    bool insertGraphicsConverter();

    GstElement *m_pipeline; // borrowed
    // The part from the sink upstream. The pipeline owns them; these references keep them for as
    // long as the part exists.
    std::vector<GstElementPtr> m_elements;
    GstPadPtr m_heldPad; // the source pad ahead of the part
    PadProbe m_hold;     // drops what reaches the held pad until the part joins
    // The pictures dropped so far: the probe's data, which goes with the probe.
    std::atomic<int> *m_heldPictures = nullptr;
    bool m_joinTried = false;
};
