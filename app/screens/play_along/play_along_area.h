#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QTransform>
#include <QWidget>

#include <functional>

namespace kadenzo
{

// The play-along area's background: a radial gradient through `stops`
// (asked for on every paint) laid out by PlayAlongBackgroundTransformer. It
// is filled once into an image on the device's pixel grid and copied from
// then on, as the highway above repaints the area at display rate; opaque
// to its edges, the image is copied without blending.
class PlayAlongArea : public QWidget
{
public:
    PlayAlongArea(std::function<QList<QColor>()> stops, QWidget* parent);

    // The stops may have changed: repaints, and when every stop is opaque
    // nothing behind the area is painted with it.
    void stopsChanged();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::function<QList<QColor>()> m_stops;
    // The gradient in device pixels, as last filled: for the scale and
    // place within a pixel of m_transform, the size and the stops.
    QImage m_image;
    QPoint m_imageOffset;
    QTransform m_transform;
    QSize m_size;
    QList<QColor> m_filledStops;
};

} // namespace kadenzo
