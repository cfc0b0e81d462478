/*
 * Paints a dot and a title by hand and leaves click handling to QAbstractButton, which also stores
 * the title. Measuring and drawing both use m_font, so the hint fits the painted text.
 */
#include "widgets/play_along/summary/summary_legend_button.h"

#include "utils/styles/theme.h"

#include <QFontMetrics>
#include <QPainter>

namespace kadenzo
{

namespace
{

constexpr int kDot = 10;
constexpr int kGap = 6;

} // namespace

SummaryLegendButton::SummaryLegendButton(const QString& title, const QFont& font, QWidget* parent)
    : QAbstractButton(parent), m_font(font)
{
    setText(title);
    setCursor(Qt::PointingHandCursor);
}

void SummaryLegendButton::setDot(const QBrush& dot)
{
    m_dot = dot;
    update();
}

QSize SummaryLegendButton::sizeHint() const
{
    const QFontMetrics metrics(m_font);
    // A title 50 wide and 20 high gives 10 + 6 + 50 + 1 = 67 by 20.
    return QSize(kDot + kGap + metrics.horizontalAdvance(text()) + 1, std::max(kDot, metrics.height()));
}

void SummaryLegendButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_dot);
    // Centres the dot: a height of 21 puts its top at 5.5.
    const double top = (height() - kDot) / 2.0;
    painter.drawEllipse(QRectF(0, top, kDot, kDot));
    painter.setFont(m_font);
    painter.setPen(Theme::darkText);
    painter.drawText(QRect(kDot + kGap, 0, width() - kDot - kGap, height()), Qt::AlignLeft | Qt::AlignVCenter,
                     text());
}

} // namespace kadenzo
