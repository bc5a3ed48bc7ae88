#pragma once

// The element "orvexdecodebin": decodes one video stream (property "codec": "h264" or "vp8") with
// the decoder chooseDecoder() picks from the registry. A hardware decoder that posts an error, or
// gives no picture within two seconds of its first keyframe, is replaced by the software decoder
// inside the bin while the pipeline keeps playing: the error never reaches the pipeline's bus,
// upstream never sees a failed flow, and the software decoder starts at the next keyframe. The
// read-only properties "decoder" and "hardware" name the decoder that runs and say which kind it
// is. ORVEX_DECODER=software forces software decoding.

inline constexpr const char *decoderBinFactoryName = "orvexdecodebin";

// Makes the element known to gst_parse_launch and gst_element_factory_make. Once GStreamer is
// initialised; any thread; later calls do nothing.
void registerDecoderBin();
