#pragma once

#include "utils/images/animation_frames.h"

#include <QSizeF>

#include <optional>

class QPainter;

namespace kadenzo
{

// The current frame of a frame-by-frame animation (reward drum keys and
// tension rods): frame floor(value × loaded / frameCount) of the frames
// loaded so far, scaled into width × height (from (−1, −1) for a sequence of
// 38); nothing past the loaded frames, and nothing for a frame count of 0.
class AnimationImagePainter
{
public:
    AnimationImagePainter(double value, const AnimationFrames& frames, double width, double height,
                          int frameCount);

    std::optional<int> frameIndex() const;
    void paint(QPainter& painter, const QSizeF& size) const;

private:
    double m_value;
    const AnimationFrames& m_frames;
    double m_width;
    double m_height;
    int m_frameCount;
};

} // namespace kadenzo
