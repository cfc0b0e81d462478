/*
 * Works out a thumb's left edge over equal segments from the control's width. setWidth() does not
 * move the thumb, so place() or a changed index in follow() has to come after it.
 */
#include "widgets/inputs/segment_thumb_state.h"

#include <algorithm>

namespace kadenzo
{

void SegmentThumbState::setWidth(double width)
{
    m_width = width;
}

double SegmentThumbState::segmentWidth() const
{
    return std::max(0.0, (m_width - 8) / m_count);
}

double SegmentThumbState::maximumLeft() const
{
    return std::max(0.0, (m_width - 8) - segmentWidth());
}

bool SegmentThumbState::follow(int selectedIndex)
{
    if (selectedIndex == m_lastSelectedIndex)
    {
        return false;
    }
    m_animate = true;
    m_left = segmentWidth() * selectedIndex;
    m_lastSelectedIndex = selectedIndex;
    return true;
}

void SegmentThumbState::dragBy(double dx)
{
    m_animate = false;
    m_left = std::clamp(m_left + dx, 0.0, maximumLeft());
}

std::optional<int> SegmentThumbState::release(int selectedIndex)
{
    m_animate = true;
    const double w = segmentWidth();
    for (int i = 0; i < m_count; ++i)
    {
        // Both bounds are exclusive. At width 308 with 3 segments w is 100: a left edge of 149
        // lies in segment 1 (50 to 150), while exactly 150 matches none.
        if (i * w - w / 2 < m_left && m_left < i * w + w / 2)
        {
            m_left = i * w;
            return i;
        }
    }
    // Exactly between two segments: no segment matches; go back.
    m_left = w * selectedIndex;
    return std::nullopt;
}

void SegmentThumbState::place(int index)
{
    m_animate = false;
    m_left = segmentWidth() * index;
    m_lastSelectedIndex = index;
}

} // namespace kadenzo
