/*
 * Picks one of the loaded frames from the animation value and draws it scaled, or draws nothing
 * when frameIndex finds none.
 */
#include "utils/painters/animation_image_painter.h"

#include <QPainter>

#include <cmath>

namespace kadenzo
{

// Keeps a reference to the frames, not a copy, so they must outlive the painter.
AnimationImagePainter::AnimationImagePainter(double value, const AnimationFrames& frames, double width,
                                             double height, int frameCount)
    : m_value(value), m_frames(frames), m_width(width), m_height(height), m_frameCount(frameCount)
{
}

std::optional<int> AnimationImagePainter::frameIndex() const
{
    const int loaded = int(m_frames.size());
    if (m_frameCount <= 0 || loaded == 0)
    {
        return std::nullopt;
    }
    // With 20 of 40 frames loaded, a value of 10 gives frame 5. A value equal to the frame count
    // gives the number loaded, one past the last frame, and is rejected below.
    const int index = int(std::floor(m_value * loaded / m_frameCount));
    if (index < 0 || index >= loaded)
    {
        return std::nullopt;
    }
    return index;
}

void AnimationImagePainter::paint(QPainter& painter, const QSizeF&) const
{
    const std::optional<int> index = frameIndex();
    if (!index)
    {
        return;
    }
    // The rectangle is built from two corner points, so moving the origin leaves the bottom right
    // corner in place.
    const QPointF origin = m_frameCount == 38 ? QPointF(-1, -1) : QPointF(0, 0);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    m_frames.draw(painter, QRectF(origin, QPointF(m_width, m_height)), *index);
    painter.restore();
}

} // namespace kadenzo
