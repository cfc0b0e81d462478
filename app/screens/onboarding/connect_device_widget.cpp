/*
 * Paints the sensor picture in fixed units around the widget's centre and lets the painter's scale
 * do the sizing, so the numbers in the paint code are those of scale 1.
 */
#include "screens/onboarding/connect_device_widget.h"

#include "widgets/page/asset_image.h"

#include <QPainter>
#include <QRadialGradient>

namespace kadenzo
{

ConnectDeviceWidget::ConnectDeviceWidget(bool disconnected, double scale, QWidget* parent)
    : QWidget(parent), m_disconnected(disconnected), m_scale(scale)
{
    setObjectName(QStringLiteral("ConnectDeviceWidget"));
}

QString ConnectDeviceWidget::imagePath() const
{
    return QStringLiteral("assets/images/connection/") +
           (m_disconnected ? QStringLiteral("dis") : QString()) +
           QStringLiteral("connected-volantix-big.png");
}

QSize ConnectDeviceWidget::sizeHint() const
{
    // Adding 0.5 rounds to the nearest pixel: at scale 0.7, 184.8 becomes 185.
    const int side = int(264 * m_scale + 0.5);
    return {side, side};
}

void ConnectDeviceWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const QPointF centre = QRectF(rect()).center();
    painter.translate(centre);
    painter.scale(m_scale, m_scale);
    painter.setPen(Qt::NoPen);
    // Largest first, since each smaller disc covers the middle of the one before.
    for (const double diameter : {264.0, 194.0, 126.0})
    {
        // A disc whose rim darkens inwards: an inner shadow.
        const double r = diameter / 2.0;
        // The shade's centre lies 4 above the disc's, so the lower rim is darker. For the smallest
        // disc, radius 63, the top edge lies at 59/63 = 0.94 of the gradient, the bottom edge past
        // its end.
        QRadialGradient shade(QPointF(0, -4), r);
        shade.setColorAt(0.0, QColor(0xFA, 0xFA, 0xFA));
        shade.setColorAt(0.86, QColor(0xF3, 0xF3, 0xF3));
        shade.setColorAt(1.0, QColor(0xDE, 0xDE, 0xDE));
        painter.setBrush(shade);
        painter.drawEllipse(QPointF(0, 0), r, r);
    }
    // The painter's scale is part of the requested resolution: a ratio of 2 at scale 0.7 asks for
    // 1.4.
    const QPixmap pixmap = assetPixmap(imagePath(), devicePixelRatioF() * m_scale);
    if (!pixmap.isNull())
    {
        const double side = 126 * 0.62;
        painter.drawPixmap(QRectF(-side / 2, -side / 2, side, side), pixmap, QRectF(pixmap.rect()));
    }
}

} // namespace kadenzo
