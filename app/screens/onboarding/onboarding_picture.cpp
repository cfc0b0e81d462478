/*
 * Draws one asset picture scaled and placed in its widget. paintEvent() asks for the pixmap on
 * each paint and gets the target rectangle from placement(), which is static and depends on its
 * arguments alone, so the geometry can be worked out without a widget.
 */
#include "screens/onboarding/onboarding_picture.h"

#include "widgets/page/asset_image.h"

#include <QPainter>

namespace kadenzo
{

OnboardingPicture::OnboardingPicture(const QString& assetPath, Fit fit, Qt::Alignment alignment,
                                     QColor background, QWidget* parent)
    : QWidget(parent), m_assetPath(assetPath), m_fit(fit), m_alignment(alignment), m_background(background)
{
    setObjectName(QStringLiteral("OnboardingPicture"));
}

QRectF OnboardingPicture::placement(QSizeF picture, QRectF area, Fit fit, Qt::Alignment alignment)
{
    // An empty picture would mean dividing by zero below, so the result is an empty rectangle.
    if (picture.isEmpty() || area.isEmpty())
    {
        return {};
    }
    const double sx = area.width() / picture.width();
    const double sy = area.height() / picture.height();
    double scale = 1.0;
    // For a 400 by 200 picture in a 200 by 200 area sx is 0.5 and sy is 1: contain and scaleDown
    // take 0.5, giving 200 by 100, while cover and fitHeight take 1 and keep 400 by 200.
    switch (fit)
    {
    case Fit::contain:
        scale = std::min(sx, sy);
        break;
    case Fit::cover:
        scale = std::max(sx, sy);
        break;
    case Fit::fitHeight:
        scale = sy;
        break;
    case Fit::scaleDown:
        scale = std::min(1.0, std::min(sx, sy));
        break;
    }
    const QSizeF size = picture * scale;
    // Both axes start centred, and an alignment flag overrides its own axis. A 400 wide result in
    // a 200 wide area gets x = -100, so 100 is cut off on each side.
    double x = area.left() + (area.width() - size.width()) / 2.0;
    double y = area.top() + (area.height() - size.height()) / 2.0;
    if (alignment & Qt::AlignLeft)
    {
        x = area.left();
    }
    else if (alignment & Qt::AlignRight)
    {
        x = area.right() - size.width();
    }
    if (alignment & Qt::AlignTop)
    {
        y = area.top();
    }
    else if (alignment & Qt::AlignBottom)
    {
        y = area.bottom() - size.height();
    }
    return {QPointF(x, y), size};
}

void OnboardingPicture::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (m_background.alpha() > 0)
    {
        painter.fillRect(rect(), m_background);
    }
    const QPixmap pixmap = assetPixmap(m_assetPath, devicePixelRatioF());
    if (pixmap.isNull())
    {
        return;
    }
    painter.setClipRect(rect());
    // The target is worked out from the device-independent size and the source is the full pixel
    // rectangle, so a high-density pixmap is not drawn too large.
    painter.drawPixmap(placement(pixmap.deviceIndependentSize(), QRectF(rect()), m_fit, m_alignment), pixmap,
                       QRectF(pixmap.rect()));
}

} // namespace kadenzo
