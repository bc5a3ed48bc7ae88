#pragma once

#include <cstddef>
#include <cstdint>

// The layouts in which GStreamer's caption meta carries closed captions (GstVideoCaptionType):
// CEA-608 pairs of field 1, S334-1A triplets, CEA-708 cc_data triplets and CEA-708 caption
// distribution packets.
enum class CaptionLayout { Cea608Raw, Cea608S334_1A, Cea708CcData, Cea708Cdp };

// The cc_data triplets (marker bits, cc_valid in bit 2, cc_type in bits 0-1, then two bytes) that a
// buffer of a CEA-708 layout holds: all of a cc_data buffer, the cc_data section of a caption
// distribution packet. Sets data and size to them; false when there are none.
bool ccDataTriplets(CaptionLayout layout, const std::uint8_t *&data, std::size_t &size);
