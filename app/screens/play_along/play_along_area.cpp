#include "screens/play_along/play_along_area.h"

#include "screens/play_along/play_along_background_transformer.h"
#include "utils/painters/appearance_tint.h"
#include "utils/painters/raster_runs.h"

#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace kadenzo
{
namespace
{

// Whether every pixel of premultiplied `image` is opaque.
bool isOpaque(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
    {
        const auto* row = reinterpret_cast<const quint32*>(image.constScanLine(y));
        if (!std::all_of(row, row + image.width(), [](quint32 pixel) { return pixel >= 0xFF000000u; }))
        {
            return false;
        }
    }
    return true;
}

} // namespace

PlayAlongArea::PlayAlongArea(std::function<QList<QColor>()> stops, QWidget* parent)
    : QWidget(parent), m_stops(std::move(stops))
{
    setObjectName(QStringLiteral("playAlongArea"));
}

void PlayAlongArea::stopsChanged()
{
    // An opaque gradient covers what lies behind the area: that is not
    // painted with each frame of the highway.
    const QList<QColor> stops = m_stops();
    setAttribute(
        Qt::WA_OpaquePaintEvent,
        std::all_of(stops.cbegin(), stops.cend(), [](const QColor& stop) { return stop.alpha() == 255; }));
    update();
}

void PlayAlongArea::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QList<QColor> stops = m_stops();
    QRadialGradient gradient(QPointF(0, 0), 1.0);
    setEvenStops(gradient, stops);
    QBrush brush(gradient);
    brush.setTransform(PlayAlongBackgroundTransformer::transform(QRectF(rect())));
    const QTransform device = painter.transform();
    if (device.type() > QTransform::TxScale || device.m11() <= 0.0 || device.m22() <= 0.0)
    {
        painter.fillRect(rect(), brush);
        return;
    }
    const QPoint whole(int(std::floor(device.dx())), int(std::floor(device.dy())));
    const QTransform within = device * QTransform::fromTranslate(-whole.x(), -whole.y());
    if (m_image.isNull() || within != m_transform || size() != m_size || stops != m_filledStops)
    {
        const QRect pixels = within.mapRect(QRectF(rect())).toAlignedRect();
        m_image = QImage(pixels.size(), QImage::Format_ARGB32_Premultiplied);
        m_image.fill(Qt::transparent);
        m_imageOffset = pixels.topLeft();
        m_transform = within;
        m_size = size();
        m_filledStops = stops;
        {
            QPainter image(&m_image);
            image.setTransform(within * QTransform::fromTranslate(-pixels.left(), -pixels.top()));
            image.fillRect(rect(), brush);
        }
        // Opaque to its edges, it is copied rather than blended: the same
        // pixels, without reading what lies under them.
        if (isOpaque(m_image))
        {
            m_image.reinterpretAsFormat(QImage::Format_RGB32);
        }
    }
    // In runs of rows: a copy this tall would otherwise wait for the raster
    // engine's thread pool every frame.
    painter.setWorldTransform(QTransform());
    RasterRuns::drawImage(painter, QPointF(whole + m_imageOffset), m_image);
}

} // namespace kadenzo
