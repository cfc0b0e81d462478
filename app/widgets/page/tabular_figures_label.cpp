/*
 * Measures and draws a text character by character, giving each digit a cell as wide as the widest
 * of 0 to 9. widthOf and paintEvent step forward by the same rule, so the size hint matches what
 * is drawn; change them together. The font is read afresh on each call.
 */
#include "widgets/page/tabular_figures_label.h"

#include "widgets/page/widget_colors.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kadenzo
{

TabularFiguresLabel::TabularFiguresLabel(QWidget* parent) : QWidget(parent), m_color(widget_colors::stripText)
{
    // A layout then holds the label at its size hint, so the reserved text really keeps its room.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void TabularFiguresLabel::setText(const QString& text)
{
    if (text != m_text)
    {
        m_text = text;
        // Read out by screen readers, as the app's other labels are.
        setAccessibleName(text);
        updateGeometry();
        update();
    }
}

void TabularFiguresLabel::setColor(const QColor& color)
{
    m_color = color;
    update();
}

double TabularFiguresLabel::digitCell() const
{
    const QFontMetricsF metrics(font());
    double cell = 0;
    for (char digit = '0'; digit <= '9'; ++digit)
    {
        cell = std::max(cell, metrics.horizontalAdvance(QLatin1Char(digit)));
    }
    return cell;
}

void TabularFiguresLabel::setReservedText(const QString& text)
{
    m_reservedText = text;
    updateGeometry();
}

double TabularFiguresLabel::widthOf(const QString& text) const
{
    const QFontMetricsF metrics(font());
    const double cell = digitCell();
    double width = 0;
    for (const QChar c : text)
    {
        width += c.isDigit() ? cell : metrics.horizontalAdvance(c);
    }
    return width;
}

double TabularFiguresLabel::textWidth() const
{
    return widthOf(m_text);
}

QSize TabularFiguresLabel::sizeHint() const
{
    // The reserved text is only a minimum: a longer shown text still widens the label.
    const double width = std::max(textWidth(), widthOf(m_reservedText));
    // Rounded up with one pixel to spare: a width of 41.2 gives 43.
    return {int(std::ceil(width)) + 1, int(std::ceil(QFontMetricsF(font()).height()))};
}

void TabularFiguresLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(m_color);
    const QFontMetricsF metrics(font());
    const double cell = digitCell();
    // Centres the line vertically: at height 20, with a font height of 14 and an ascent of 11, the
    // baseline is 3 + 11 = 14.
    const double baseline = (height() - metrics.height()) / 2.0 + metrics.ascent();
    double x = 0;
    for (const QChar c : m_text)
    {
        const double advance = metrics.horizontalAdvance(c);
        if (c.isDigit())
        {
            // A digit 6 wide in a cell of 8 is drawn 1 further in, then x moves on by the full 8.
            painter.drawText(QPointF(x + (cell - advance) / 2.0, baseline), QString(c));
            x += cell;
        }
        else
        {
            painter.drawText(QPointF(x, baseline), QString(c));
            x += advance;
        }
    }
}

} // namespace kadenzo
