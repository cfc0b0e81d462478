/*
 * Paints a legend entry by hand and reports its size from the same fonts and gaps, so sizeHint()
 * and paintEvent() have to change together. The setters store a value and then ask for a new
 * layout, a repaint or both. Clicks come from QAbstractButton, and setInert() decides whether the
 * mouse reaches the entry.
 */
#include "widgets/activity/activity_legend_item.h"

#include "utils/styles/theme.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace kadenzo
{

namespace
{
constexpr int kSwatch = 10;
constexpr int kGap = 8;
constexpr int kLineGap = 4;

QFont nameFont()
{
    return Theme::font(Theme::TextStyle::bodyMedium);
}

QFont detailFont()
{
    return Theme::font(Theme::TextStyle::titleSmall);
}
} // namespace

ActivityLegendItem::ActivityLegendItem(const QString& name, QWidget* parent) : QAbstractButton(parent)
{
    setText(name);
    setInert(false);
}

void ActivityLegendItem::setSwatch(const QColor& color)
{
    m_swatch = color;
    update();
}

void ActivityLegendItem::setDetail(const QString& detail)
{
    m_detail = detail;
    updateGeometry();
    update();
}

void ActivityLegendItem::setMargin(int margin)
{
    m_margin = margin;
    updateGeometry();
}

void ActivityLegendItem::setInert(bool inert)
{
    // With this attribute mouse events pass to the widget beneath, so clicked() is not emitted for
    // them.
    setAttribute(Qt::WA_TransparentForMouseEvents, inert);
    setCursor(inert ? Qt::ArrowCursor : Qt::PointingHandCursor);
}

QSize ActivityLegendItem::sizeHint() const
{
    const QFontMetrics name(nameFont());
    int width = kSwatch + kGap + name.horizontalAdvance(text());
    int height = std::max(kSwatch, name.height());
    if (!m_detail.isEmpty())
    {
        const QFontMetrics detail(detailFont());
        width = std::max(width, kSwatch + kGap + detail.horizontalAdvance(m_detail));
        height += kLineGap + detail.height();
    }
    // With a name 40 wide and 16 high, a margin of 16 and no detail, this gives 10 + 8 + 40 + 1 +
    // 32 = 91 by 16 + 32 = 48.
    return QSize(width + 1 + 2 * m_margin, height + 2 * m_margin);
}

void ActivityLegendItem::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFontMetrics name(nameFont());
    const int lineHeight = std::max(kSwatch, name.height());
    const int left = m_margin;
    // A single line is centred in the actual height, even if the layout gives more than the hint;
    // with a detail the two lines start at the margin.
    const int top = m_detail.isEmpty() ? (height() - lineHeight) / 2 : m_margin;
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_swatch);
    // A radius of 5 on a side of 10 makes the square a full circle.
    painter.drawRoundedRect(QRectF(left, top + (lineHeight - kSwatch) / 2.0, kSwatch, kSwatch), 5, 5);
    painter.setFont(nameFont());
    painter.setPen(Theme::darkText);
    painter.drawText(QRect(left + kSwatch + kGap, top, width() - left - kSwatch - kGap, lineHeight),
                     Qt::AlignLeft | Qt::AlignVCenter, text());
    if (!m_detail.isEmpty())
    {
        painter.setFont(detailFont());
        painter.setPen(Theme::text);
        painter.drawText(QRect(left + kSwatch + kGap, top + lineHeight + kLineGap,
                               width() - left - kSwatch - kGap, QFontMetrics(detailFont()).height()),
                         Qt::AlignLeft | Qt::AlignVCenter, m_detail);
    }
}

} // namespace kadenzo
