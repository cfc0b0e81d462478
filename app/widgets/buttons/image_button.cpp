/*
 * Draws an image as the whole button, fading it while held down. The size hint and the painting
 * both divide the pixel size by the image's device pixel ratio, so they agree on the logical size:
 * 72 pixels at ratio 2 take 36.
 */
#include "widgets/buttons/image_button.h"

#include <QPainter>

namespace kadenzo
{

ImageButton::ImageButton(QWidget* parent) : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

void ImageButton::setImage(const QImage& image)
{
    // The same picture again (a copy shares its key) changes nothing.
    if (image.cacheKey() == m_image.cacheKey())
    {
        return;
    }
    m_image = image;
    updateGeometry();
    update();
}

QSize ImageButton::sizeHint() const
{
    if (m_image.isNull())
    {
        return {36, 36};
    }
    return (QSizeF(m_image.size()) / m_image.devicePixelRatio()).toSize();
}

void ImageButton::paintEvent(QPaintEvent*)
{
    if (m_image.isNull())
    {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QSizeF size = QSizeF(m_image.size()) / m_image.devicePixelRatio();
    // The image is never scaled to the widget: a larger widget leaves even space around it, a
    // smaller one cuts its edges.
    const QRectF target((width() - size.width()) / 2, (height() - size.height()) / 2, size.width(),
                        size.height());
    painter.setOpacity(isDown() ? 0.7 : 1.0);
    painter.drawImage(target, m_image);
}

} // namespace kadenzo
