#pragma once

#include <optional>

namespace kadenzo
{

// Where the segmented control's thumb is: its left edge inside the track's
// 4-pixel padding, whether its next move animates, and the index it last
// followed. A drag moves it freely (clamped); a release snaps it to the
// segment it lies in, or, exactly on a boundary, back to the selected one.
// No display needed. UI thread.
class SegmentThumbState
{
public:
    explicit SegmentThumbState(int count) : m_count(count > 0 ? count : 1) {}

    // The control's width W; segments are w = (W − 8) / count wide.
    void setWidth(double width);
    double segmentWidth() const;
    double maximumLeft() const;

    // Follows a (new) selected index; true when the thumb moved.
    bool follow(int selectedIndex);
    // Moves the thumb by a drag's horizontal movement; clears `animate`.
    void dragBy(double dx);
    // Snaps the thumb; the segment it lies in, or none (boundary: back to
    // `selectedIndex`). Sets `animate`.
    std::optional<int> release(int selectedIndex);
    // Puts the thumb on `index` at once (first layout, a new width).
    void place(int index);

    double left() const { return m_left; }
    bool animate() const { return m_animate; }
    int lastSelectedIndex() const { return m_lastSelectedIndex; }

private:
    int m_count;
    double m_width = 0;
    double m_left = 0;
    bool m_animate = false;
    int m_lastSelectedIndex = 0;
};

} // namespace kadenzo
