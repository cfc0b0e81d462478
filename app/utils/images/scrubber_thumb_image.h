#pragma once

#include "utils/images/slider_thumb_shape.h"

#include <QImage>

#include <optional>

namespace kadenzo
{

// The song scrubber's thumb in practice: its image drawn 28 x 28 on the
// thumb's centre; nothing without an image. Pure.
class ScrubberThumbImage : public SliderThumbShape
{
public:
    explicit ScrubberThumbImage(std::optional<QImage> image) : m_image(std::move(image)) {}

    QSizeF preferredSize() const override;
    void paint(QPainter& painter, const QPointF& centre) const override;

    static constexpr double kSize = 28.0;

private:
    std::optional<QImage> m_image;
};

} // namespace kadenzo
