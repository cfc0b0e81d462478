#pragma once

#include <algorithm>
#include <cmath>

namespace kadenzo
{

// The sizes of one row of the finger-drumming grid for a window of height
// `height` and a grid of width `width` (logical pixels): four pads in the
// middle, blank pads filling both sides to the edges.
struct DrumPadRowGeometry
{
    double base = 0.0;   // b: the pad size the height allows, at most 158
    int size = 0;        // s: the pad's side (truncated)
    double margin = 0.0; // m: around each pad
    int slotCount = 0;   // n: slotCount of s + 2m that fit across
    int blanks = 0;      // k: blank pads on each side
    double side = 0.0;   // e: the width left on each side of the four pads

    double slot() const { return size + 2.0 * margin; }
    // The shift of rows 0 and 2: half a slot to the right.
    double shift(bool shifted) const { return shifted ? size / 2.0 + margin : 0.0; }
    // Pads under one pixel are not drawn (their keys still play).
    bool drawable() const { return size >= 1; }

    static DrumPadRowGeometry compute(double height, double width)
    {
        DrumPadRowGeometry g;
        g.base = std::min((height - 350.0) / 4.0, 158.0);
        g.size = int(std::trunc(std::min(width - 100.0, 5.0 * g.base) / 5.0));
        g.margin = g.size / 158.0 * 8.0;
        if (g.slot() > 0.0)
        {
            g.slotCount = int(std::ceil(width / g.slot()));
            g.blanks = int(std::trunc((g.slotCount - 4) / 2.0)) + 1;
        }
        g.side = (width - 4.0 * g.slot()) / 2.0;
        return g;
    }
};

} // namespace kadenzo
