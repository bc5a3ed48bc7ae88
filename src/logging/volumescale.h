#pragma once

// The scale of the window's volume slider, 0 to 100: the message handler reads a level on it from
// the window's volume line, and the pipeline turns it into the linear gain its volume element takes.
namespace VolumeScale {
constexpr float lowest = 0.0f;
constexpr float highest = 100.0f;

// The gain for a level on the slider: 0 to 1 within the scale, computed in single precision.
constexpr float gain(float level)
{
    return level / highest;
}
} // namespace VolumeScale
