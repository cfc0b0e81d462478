/*
 * Paints a preview card with a radio row below it and turns a left click into a callback. The
 * geometry comes from cardRect and the constants below, and sizeHint adds up the same numbers, so
 * they must change together. The press flag is the one value that changes after construction; it
 * dims the painting and decides whether a release counts as a tap.
 */
#include "screens/settings/appearance_button.h"

#include "utils/context/app_context.h"
#include "utils/painters/appearance_tint.h"
#include "utils/styles/theme.h"
#include "utils/styles/widget_resources.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace kadenzo
{

namespace
{
const QString kPreview = QStringLiteral("assets/images/highway/highway-preview.png");
const QString kRadioOn = QStringLiteral("assets/images/account/radio-button-on.png");
const QString kRadioOff = QStringLiteral("assets/images/account/radio-button-off.png");
// Margin kept free around the card, in which the shadow rings are drawn.
constexpr int kShadow = 6;
constexpr int kRowGap = 10;
constexpr int kRadio = 20;
} // namespace

AppearanceButton::AppearanceButton(AppearanceType type, QList<QColor> colors, bool selected, int colorIndex,
                                   std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), m_type(type), m_colors(std::move(colors)), m_selected(selected),
      m_colorIndex(colorIndex), m_onTap(std::move(onTap))
{
    setObjectName(type == AppearanceType::dark ? QStringLiteral("darkAppearanceButton")
                                               : QStringLiteral("lightAppearanceButton"));
    setCursor(Qt::PointingHandCursor);
    // The width follows the layout, while the height stays at the one sizeHint gives.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QList<QColor> AppearanceButton::tintStops() const
{
    // Reverses a copy, so m_colors keeps the order it was given in.
    QList<QColor> reversed = m_colors;
    std::reverse(reversed.begin(), reversed.end());
    return AppearanceContent::getColor(m_type, reversed);
}

QRectF AppearanceButton::cardRect() const
{
    // At a width of 180 the card is 168 by 110, with its corner at (6, 6).
    return QRectF(kShadow, kShadow, width() - 2 * kShadow, kCardHeight);
}

QSize AppearanceButton::sizeHint() const
{
    // The height is 6 + 110 + 10 + 20 + 6 = 152: margin, card, gap, radio row, margin.
    return {180, kShadow + kCardHeight + kRowGap + kRadio + kShadow};
}

void AppearanceButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setOpacity(m_down ? 0.7 : 1.0);
    const QRectF card = cardRect();
    QPainterPath shape;
    shape.addRoundedRect(card, kRadius, kRadius);

    if (!m_selected)
    {
        // A soft shadow: a few widening translucent rings under the card.
        for (int i = kShadow; i > 0; --i)
        {
            // Each ring grows by i and sits 2 lower. The widest, i = 6, reaches 6 to the sides, 4
            // above and 8 below, which still fits the gap of 10 before the radio row. The rings
            // overlap, so the shadow is darkest next to the card.
            QPainterPath ring;
            ring.addRoundedRect(card.adjusted(-i, -i + 2, i, i + 2), kRadius + i, kRadius + i);
            painter.fillPath(ring, QColor(0, 0, 0, 5));
        }
    }
    painter.fillPath(shape, appearancePreviewGradient(card, tintStops()));
    const QImage preview = loadAssetImage(kPreview, devicePixelRatioF());
    if (!preview.isNull())
    {
        painter.save();
        painter.setClipPath(shape);
        // Fits the whole image into the card and stands it on the lower edge, centred. An image of
        // 300 by 100 on a card of 168 by 110 becomes 168 by 56.
        const QSizeF size = preview.deviceIndependentSize().scaled(card.size(), Qt::KeepAspectRatio);
        const QRectF target(card.center().x() - size.width() / 2, card.bottom() - size.height(), size.width(),
                            size.height());
        painter.drawImage(target, preview);
        // Drops the clip, which would otherwise cut off the outer half of the selection frame and
        // hide the radio row.
        painter.restore();
    }
    if (m_selected)
    {
        painter.setPen(QPen(Theme::accentBlue, 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(shape);
    }

    const double rowTop = card.bottom() + kRowGap;
    const QImage radio = loadAssetImage(m_selected ? kRadioOn : kRadioOff, devicePixelRatioF());
    const QFont font = Theme::font(Theme::TextStyle::bodyLarge);
    const QString title = AppearanceContent::title(m_type, appContext().texts());
    const double textWidth = QFontMetricsF(font).horizontalAdvance(title);
    // Radio, a gap of 8 and the title are centred as one block. A title 60 wide gives 88, so with
    // the card's centre at 90 the row starts at 46.
    const double rowWidth = kRadio + 8 + textWidth;
    const double left = card.center().x() - rowWidth / 2;
    painter.drawImage(QRectF(left, rowTop, kRadio, kRadio), radio);
    painter.setFont(font);
    painter.setPen(Theme::darkText);
    painter.drawText(QRectF(left + kRadio + 8, rowTop, textWidth + 2, kRadio), Qt::AlignVCenter, title);
}

void AppearanceButton::mousePressEvent(QMouseEvent* event)
{
    // Pressing another button clears the flag and so cancels a left press in progress.
    m_down = event->button() == Qt::LeftButton;
    update();
}

void AppearanceButton::mouseReleaseEvent(QMouseEvent* event)
{
    const bool tap = m_down && rect().contains(event->position().toPoint());
    m_down = false;
    update();
    if (tap && m_onTap)
    {
        // Runs last, because the action can lead the owner to replace this button.
        m_onTap();
    }
}

} // namespace kadenzo
