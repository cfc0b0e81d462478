/*
 * Measures and draws one line with the same font. The full text is kept and cut afresh at each
 * paint, so a label that grows again shows more of it.
 */
#include "widgets/page/elided_label.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace kadenzo
{

ElidedLabel::ElidedLabel(Theme::TextStyle style, int weightSteps, QWidget* parent)
    : QWidget(parent), m_font(Theme::font(style, weightSteps))
{
    setFont(m_font);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void ElidedLabel::setText(const QString& text)
{
    if (text == m_text)
    {
        return;
    }
    m_text = text;
    // The size hint follows the text, so the layout has to ask for it again.
    updateGeometry();
    update();
}

QString ElidedLabel::shownText() const
{
    return QFontMetricsF(m_font).elidedText(m_text, Qt::ElideRight, width());
}

void ElidedLabel::setColor(const QColor& color)
{
    m_color = color;
    update();
}

void ElidedLabel::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment | Qt::AlignVCenter;
    update();
}

QSize ElidedLabel::sizeHint() const
{
    const QFontMetricsF metrics(m_font);
    // Rounded up with one pixel to spare, so the hinted width does not cut the text: an advance of
    // 80.3 gives 82.
    return QSize(int(std::ceil(metrics.horizontalAdvance(m_text))) + 1, int(std::ceil(metrics.height())));
}

QSize ElidedLabel::minimumSizeHint() const
{
    // A layout may squeeze the label to any width; the text is then elided.
    return QSize(0, sizeHint().height());
}

qreal ElidedLabel::firstBaseline() const
{
    const QFontMetricsF metrics(m_font);
    const qreal line = metrics.ascent() + metrics.descent();
    if (m_alignment & Qt::AlignTop)
    {
        return metrics.ascent();
    }
    if (m_alignment & Qt::AlignBottom)
    {
        return height() - metrics.descent();
    }
    // Centred line: height 40, ascent 15 and descent 5 give 10 + 15 = 25.
    return (height() - line) / 2 + metrics.ascent();
}

void ElidedLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(m_font);
    painter.setPen(m_color);
    painter.drawText(rect(), int(m_alignment), shownText());
}

} // namespace kadenzo
