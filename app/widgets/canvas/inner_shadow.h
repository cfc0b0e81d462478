#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>

namespace kadenzo
{

// A shadow painted inside the outline of a picture: the colour shows,
// blurred, where the picture moved by `offset` does not cover the picture
// itself, so the shadow lies along the edges opposite the shift. Painters
// apply it to what they drew at their device's resolution, so it scales
// with them (no graphics effect: Qt would take its picture unscaled inside
// the scaled canvas). A zero offset without blur changes no pixel. Any
// thread; the count of layers made is atomic.
class InnerShadow
{
public:
    // The shadow over a rendered child image (premultiplied ARGB).
    static QImage apply(const QImage& child, double blur, const QColor& color, const QPointF& offset);

    // The blurred shadow alone: it depends only on the child's alpha, so a
    // painter whose outline stays put makes it once and lays it over each
    // new picture with `lay`, which gives what `apply` gives.
    static QImage layer(const QImage& child, double blur, const QColor& color, const QPointF& offset);
    // Paints a layer over `child` where the child is opaque.
    static void lay(QImage& child, const QImage& layer);
    // How many layers were made since the start (tests).
    static int layerCount();
};

} // namespace kadenzo
