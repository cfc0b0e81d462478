#pragma once

#include "utils/images/slider_thumb_shape.h"

#include <QImage>

#include <optional>

namespace kadenzo
{

// The thumb of the app's sliders: its image drawn 28 x 28 on the thumb's
// centre, turned a quarter when `rotate` is set (the continuous slider's
// thumb lies across its track). Nothing without an image. Pure.
class ThumbImage : public SliderThumbShape
{
public:
    ThumbImage(std::optional<QImage> image, bool rotate) : m_image(std::move(image)), m_rotate(rotate) {}

    // A square of twice the image's pixel width (the slider's hit area).
    QSizeF preferredSize() const override;
    void paint(QPainter& painter, const QPointF& centre) const override;

    static constexpr double kDrawnSize = 28.0;

private:
    std::optional<QImage> m_image;
    bool m_rotate;
};

} // namespace kadenzo
