/*
 * Sizes a square cover from a clamped request but lays out its image and shadow from the widget's
 * actual size, so both still fit when a caller fixes another size afterwards.
 */
#include "widgets/highway/highway_left_cover_art.h"

#include "widgets/canvas/box_shadow.h"
#include "widgets/highway/cover_art_image.h"

#include <QPainter>

#include <algorithm>

namespace kadenzo
{
namespace
{
constexpr double kShadowMargin = 8.0;
constexpr double kRadius = 8.0;
} // namespace

HighwayLeftCoverArt::HighwayLeftCoverArt(double size, const Chapter& chapter, QWidget* parent)
    : QWidget(parent), m_side(sideFor(size)), m_image(new CoverArtImage(chapter, this))
{
    setObjectName(QStringLiteral("highwayLeftCoverArt"));
    setProperty("heroTag", QString::fromLatin1(kHeroTag));
    setSize(size);
}

void HighwayLeftCoverArt::setSize(double size)
{
    m_side = sideFor(size);
    // The shadow band adds 8 on each side: a request of 94 is clamped to 120 and gives an outer
    // size of 136.
    const int outer = int(m_side + 2 * kShadowMargin);
    setFixedSize(outer, outer);
}

HighwayLeftCoverArt::~HighwayLeftCoverArt() = default;

double HighwayLeftCoverArt::sideFor(double size)
{
    return std::clamp(size, 120.0, 216.0);
}

void HighwayLeftCoverArt::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const double side = std::min(width(), height()) - 2 * kShadowMargin;
    m_image->setGeometry(QRectF(kShadowMargin, kShadowMargin, side, side).toRect());
}

void HighwayLeftCoverArt::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const double side = std::min(width(), height()) - 2 * kShadowMargin;
    // Painting is clipped to this widget, so the shadow shows only within the band; the image
    // child is drawn over it.
    BoxShadowPainter::paint(painter, QRectF(kShadowMargin, kShadowMargin, side, side), kRadius,
                            {BoxShadow{QColor(0, 0, 0, 60), QPointF(0, 2), 6.0}}, devicePixelRatioF());
}

} // namespace kadenzo
