/*
 * Draws a cross from two diagonal strokes in a widget of fixed size.
 */
#include "screens/classroom/close_glyph.h"

#include "utils/styles/theme.h"

#include <QPainter>

namespace kadenzo
{

CloseGlyph::CloseGlyph(QWidget* parent) : QWidget(parent)
{
    setFixedSize(72, 72);
}

void CloseGlyph::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Theme::darkText, 6.0, Qt::SolidLine, Qt::SquareCap));
    // 72 * 0.29 is 20.88, so the strokes run between 20.88 and 51.12 on both axes; the square caps
    // add 3 at each end.
    const double inset = 72 * 0.29;
    painter.drawLine(QPointF(inset, inset), QPointF(72 - inset, 72 - inset));
    painter.drawLine(QPointF(72 - inset, inset), QPointF(inset, 72 - inset));
}

} // namespace kadenzo
