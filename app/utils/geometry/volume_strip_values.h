#pragma once

#include <algorithm>

namespace kadenzo
{

// What a volume strip shows of a channel. A strip treats the model's level
// 0.5 as full: it shows twice the level (the slider capped at 1) and 0 while
// the channel is muted.
inline double volumeStripSliderValue(double level, bool muted)
{
    return muted ? 0.0 : std::min(1.0, 2.0 * level);
}

// The fraction the strip's percentage shows.
inline double volumeStripPercentFraction(double level, bool muted)
{
    return muted ? 0.0 : 2.0 * level;
}

// The model level for a slider value.
inline double volumeLevelForStripSlider(double sliderValue)
{
    return std::clamp(sliderValue, 0.0, 1.0) / 2.0;
}

} // namespace kadenzo
