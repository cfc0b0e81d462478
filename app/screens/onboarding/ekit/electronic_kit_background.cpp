/*
 * Centres a card in the widget and paints what lies behind it, from the back forwards: fill
 * colour, repeated picture, shadow, white card. resizeEvent() sets the card's geometry and
 * paintEvent() reads it back, so the painted frame follows the child and the sizes are worked out
 * in one place.
 */
#include "screens/onboarding/ekit/electronic_kit_background.h"

#include "utils/styles/theme.h"
#include "widgets/page/asset_image.h"

#include <QPainter>

#include <algorithm>

namespace kadenzo
{

namespace
{
const QString kBackgroundAsset = QStringLiteral("assets/images/onboarding/onboarding-background.png");
} // namespace

ElectronicKitBackground::ElectronicKitBackground(QWidget* card, QWidget* parent)
    : QWidget(parent), m_card(card)
{
    // Makes Qt delete the card with this widget and puts its geometry in this widget's
    // coordinates, which the painting relies on.
    card->setParent(this);
}

void ElectronicKitBackground::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int w = std::min(kCardMaximumWidth, width() - 2 * kCardMargin);
    const int h = std::min(kCardMaximumHeight, height() - 2 * kCardMargin);
    // At 1000 × 700 the card is 750 × 668 at (125, 16). Below 32 pixels a side would be negative,
    // hence the floor of 0.
    m_card->setGeometry((width() - w) / 2, (height() - h) / 2, std::max(0, w), std::max(0, h));
}

void ElectronicKitBackground::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.fillRect(rect(), Theme::pageBackground);
    const QPixmap tile = assetPixmap(kBackgroundAsset, devicePixelRatioF());
    if (!tile.isNull() && tile.height() > 0)
    {
        // Scaled to the page's height, repeated across its width.
        const QSizeF natural = tile.deviceIndependentSize();
        // A 400 × 800 picture on a page 600 high scales by 0.75 to tiles 300 wide; a page 1000
        // wide takes four, the last one cut off.
        const double scale = height() / natural.height();
        const double tileWidth = natural.width() * scale;
        for (double x = 0; x < width(); x += tileWidth)
        {
            painter.drawPixmap(QRectF(x, 0, tileWidth, height()), tile, QRectF(tile.rect()));
        }
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF card = m_card->geometry();
    // The card's soft shadow, then the card.
    for (int i = 1; i <= 8; ++i)
    {
        // The eight faint layers overlap, so the shadow fades outwards. Shifted down by 4, the
        // largest reaches 4 above the card and 12 below it.
        painter.setBrush(QColor(0, 0, 0, 6));
        painter.drawRoundedRect(card.adjusted(-i, -i + 4, i, i + 4), kCardRadius + i, kCardRadius + i);
    }
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(card, kCardRadius, kCardRadius);
}

} // namespace kadenzo
