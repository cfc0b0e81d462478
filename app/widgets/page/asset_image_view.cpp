/*
 * The pixmap is looked up by path on every paint, so a new path needs only a repaint.
 */
#include "widgets/page/asset_image_view.h"

#include "widgets/page/asset_image.h"

#include <QPainter>

namespace kadenzo
{

AssetImageView::AssetImageView(const QString& assetPath, QSize size, QWidget* parent)
    : QWidget(parent), m_assetPath(assetPath), m_size(size)
{
    setObjectName(QStringLiteral("assetImage"));
    setFixedSize(size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void AssetImageView::setAssetPath(const QString& assetPath)
{
    m_assetPath = assetPath;
    update();
}

void AssetImageView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // At least the 2x asset is asked for: a 1x screen draws it scaled to the widget, a 3x screen
    // asks for 3.
    const QPixmap pixmap = assetPixmap(m_assetPath, std::max(devicePixelRatioF(), 2.0));
    painter.drawPixmap(QRectF(rect()), pixmap, QRectF(pixmap.rect()));
}

} // namespace kadenzo
