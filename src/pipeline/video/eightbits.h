#pragma once

#include <gst/video/video.h>

// A picture of more than 8 bits a sample brought to the 8-bit format of the same chroma sampling,
// each sample shifted right: the window's pixels have 8 bits a colour, and videoconvert's own way
// from a deep picture (through 16-bit samples, line by line) costs about three times this one.

// The 8-bit planar format of the same chroma sampling for the planar deep formats this element
// reduces (4:2:0, 4:2:2 and 4:4:4 in 10 or 12 bits, little-endian), GST_VIDEO_FORMAT_UNKNOWN for
// any other. No GStreamer state; any thread.
GstVideoFormat eightBitFormatFor(GstVideoFormat format);

// The factory name of the element that reduces them, "orvexeightbits": those deep pictures and
// every 8-bit format the image output's converter takes in, 8-bit ones out; a picture already in
// 8 bits passes through untouched.
extern const char *const eightBitsFactoryName;
// Registers the element with GStreamer once; call before building a pipeline that names it.
void registerEightBits();
