/*
 * Draws one marker over the kit picture and reports a left click on it as `pressed`. iconRect,
 * lineRect and labelBox work in unscaled units, and m_scale is applied last: by the painter in
 * paintEvent, by a transform in updateMask and labelOutline. Drawing, mask and outline rest on the
 * same functions, so a change to one of those moves them together. markerRect differs in being
 * already scaled and in the parent's coordinates. setMarkerHidden drives m_fade, whose values
 * become m_opacity and cause repaints.
 */
#include "widgets/drum_kit_explanation/drum_kit_explanation_item_widget.h"

#include "utils/styles/theme.h"
#include "widgets/page/asset_image.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace kadenzo
{

const QString DrumKitExplanationItemWidget::kPlayIcon =
    QStringLiteral("assets/images/onboarding/onboarding-play-button.png");

namespace
{
// Room beside the marker's box for the slanted label.
constexpr int kLabelRoom = 80;
// Height is the tighter limit for a label: leaving the icon's centre at 0.7128 radians, its middle
// line uses up 92.5 units of height (80 plus half the icon) after about 141 units, only some 107
// to the right.
constexpr int kWidgetWidth = 150;

// labelBox measures the name with this font and paintEvent draws with it; with two different fonts
// the mask would not fit the text.
QFont markerFont()
{
    return Theme::font(Theme::TextStyle::bodyMedium, 3);
}
} // namespace

DrumKitExplanationItemWidget::DrumKitExplanationItemWidget(DrumKitExplanationItemType pieceType,
                                                           double offsetY, double offsetX, bool hidden,
                                                           bool colored, QWidget* parent, double scale)
    : QWidget(parent), m_pieceType(pieceType), m_offsetY(offsetY), m_offsetX(offsetX), m_scale(scale),
      m_hidden(hidden), m_colored(colored), m_opacity(hidden ? 0.0 : 1.0)
{
    setObjectName(QStringLiteral("DrumKitExplanationItemWidget"));
    setCursor(Qt::PointingHandCursor);
    const QRectF box = markerRect();
    // Above the kit the widget starts 80 units higher than the marker's box, so iconRect and
    // lineRect add kLabelRoom there. Below the kit the room hangs under the box and nothing is
    // added.
    const double top = aboveKit() ? box.top() - kLabelRoom * m_scale : box.top();
    setGeometry(int(std::floor(box.left())), int(std::floor(top)), int(std::ceil(kWidgetWidth * m_scale)),
                int(std::ceil((markerHeight() + kLabelRoom) * m_scale)));
    m_fade.setDuration(kFadeMs);
    connect(&m_fade, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value)
            {
                m_opacity = value.toDouble();
                update();
            });
    updateMask();
    setAttribute(Qt::WA_TransparentForMouseEvents, m_hidden);
}

QColor DrumKitExplanationItemWidget::color() const
{
    return m_colored ? DrumKitExplanationItems::spec(m_pieceType).color
                     : DrumKitExplanationItems::plainColor();
}

bool DrumKitExplanationItemWidget::aboveKit() const
{
    return DrumKitExplanationItems::spec(m_pieceType).aboveKit;
}

int DrumKitExplanationItemWidget::markerHeight() const
{
    return kLineGap + DrumKitExplanationItems::spec(m_pieceType).lineLength;
}

QRectF DrumKitExplanationItemWidget::markerRect() const
{
    const QPointF anchor = DrumKitExplanationItems::spec(m_pieceType).anchor;
    // offsetX is subtracted, offsetY added: anchor (100, 200) with offsetX 20, offsetY 10 and
    // scale 2 puts the box at (160, 420).
    return {(anchor.x() - m_offsetX) * m_scale, (m_offsetY + anchor.y()) * m_scale, kMarkerWidth * m_scale,
            markerHeight() * m_scale};
}

QRectF DrumKitExplanationItemWidget::iconRect() const
{
    const double boxTop = aboveKit() ? kLabelRoom : 0;
    const double y = aboveKit() ? boxTop : boxTop + markerHeight() - kIconSize;
    return {0, y, double(kIconSize), double(kIconSize)};
}

QRectF DrumKitExplanationItemWidget::lineRect() const
{
    const int length = DrumKitExplanationItems::spec(m_pieceType).lineLength;
    const double boxTop = aboveKit() ? kLabelRoom : 0;
    const double y = aboveKit() ? boxTop + kLineGap : boxTop + markerHeight() - kLineGap - length;
    return {double(kLineInset), y, double(kLineWidth), double(length)};
}

QTransform DrumKitExplanationItemWidget::labelTransform() const
{
    const QPointF centre = iconRect().center();
    QTransform transform;
    transform.translate(centre.x(), centre.y());
    transform.rotateRadians(aboveKit() ? -kLabelAngle : kLabelAngle);
    return transform;
}

QRectF DrumKitExplanationItemWidget::labelBox() const
{
    // Relative to the icon's centre before the turn: 30 right of the icon,
    // 3 lower above the kit, 5 higher below it.
    const QFontMetricsF metrics(markerFont());
    const double width = metrics.horizontalAdvance(DrumKitExplanationItemContent::name(m_pieceType));
    const double height = metrics.height();
    const double left = -kIconSize / 2.0 + 30;
    const double shift = aboveKit() ? 3 : -5;
    return {left, -height / 2 + shift, width, height};
}

QPolygonF DrumKitExplanationItemWidget::labelOutline() const
{
    // The left factor of a QTransform product acts first, so the box is turned about the icon's
    // centre and then scaled, as in paintEvent.
    return (labelTransform() * QTransform::fromScale(m_scale, m_scale))
        .map(QPolygonF(labelBox()))
        .translated(pos());
}

QPointF DrumKitExplanationItemWidget::iconCentre() const
{
    return iconRect().center() * m_scale + pos();
}

void DrumKitExplanationItemWidget::updateMask()
{
    const QTransform scaled = QTransform::fromScale(m_scale, m_scale);
    QRegion region(scaled.mapRect(iconRect()).toAlignedRect());
    region += scaled.mapRect(lineRect()).toAlignedRect().adjusted(-4, 0, 4, 0);
    region +=
        QRegion((labelTransform() * scaled).map(QPolygonF(labelBox().adjusted(-2, -2, 2, 2))).toPolygon());
    // A mask limits mouse input as well as painting, so clicks beside the icon, line and label go
    // to whatever lies beneath.
    setMask(region);
}

void DrumKitExplanationItemWidget::setMarkerHidden(bool hidden)
{
    if (hidden == m_hidden)
    {
        return;
    }
    m_hidden = hidden;
    setAttribute(Qt::WA_TransparentForMouseEvents, hidden);
    // start() does nothing on a running animation, hence the stop. Starting from the current
    // opacity avoids a jump: shown again at 0.4, the marker climbs from 0.4 to 1 over the full 300
    // ms.
    m_fade.stop();
    m_fade.setStartValue(m_opacity);
    m_fade.setEndValue(hidden ? 0.0 : 1.0);
    m_fade.start();
}

void DrumKitExplanationItemWidget::mouseReleaseEvent(QMouseEvent* event)
{
    // The widget holds the mouse after a press, so a release can arrive from outside it; a marker
    // hidden since the press stays silent.
    if (m_hidden || event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
    {
        return;
    }
    emit pressed(m_pieceType);
}

void DrumKitExplanationItemWidget::paintEvent(QPaintEvent*)
{
    if (m_opacity <= 0.0)
    {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setOpacity(m_opacity);
    painter.scale(m_scale, m_scale);
    const QColor colour = color();
    const QPixmap icon = tintedAssetPixmap(kPlayIcon, devicePixelRatioF(), colour);
    if (!icon.isNull())
    {
        painter.drawPixmap(iconRect(), icon, QRectF(icon.rect()));
    }
    const QRectF line = lineRect();
    // The gradient begins at the line's end beside the icon, which is its top above the kit and
    // its bottom below it.
    QLinearGradient fade(0, aboveKit() ? line.top() : line.bottom(), 0,
                         aboveKit() ? line.bottom() : line.top());
    QColor clear = colour;
    clear.setAlpha(0);
    fade.setColorAt(0, colour);
    fade.setColorAt(1, clear);
    painter.fillRect(line, fade);
    painter.setTransform(labelTransform(), true); // after the scale
    painter.setFont(markerFont());
    painter.setPen(colour);
    painter.drawText(labelBox(), Qt::AlignLeft | Qt::AlignVCenter,
                     DrumKitExplanationItemContent::name(m_pieceType));
}

} // namespace kadenzo
