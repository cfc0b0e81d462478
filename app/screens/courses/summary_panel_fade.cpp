/*
 * Paints two vertical gradients, each solid at the widget's edge and clear further in, and leaves
 * the middle unpainted.
 */
#include "screens/courses/summary_panel_fade.h"

#include "utils/styles/theme.h"

#include <QLinearGradient>
#include <QPainter>

namespace kadenzo
{

SummaryPanelFade::SummaryPanelFade(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setObjectName(QStringLiteral("summaryPanelFade"));
}

void SummaryPanelFade::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QColor solid = Theme::pageBackground;
    QColor clear = solid;
    // Only the opacity differs between the ends, so the colour keeps its tone along the fade.
    clear.setAlpha(0);
    QLinearGradient top(0, 0, 0, kFadeTop);
    top.setColorAt(0, solid);
    top.setColorAt(1, clear);
    painter.fillRect(QRectF(0, 0, width(), kFadeTop), top);
    // Runs upwards: at a height of 500 it is solid at 500 and clear at 372.
    QLinearGradient bottom(0, height(), 0, height() - kFadeBottom);
    bottom.setColorAt(0, solid);
    bottom.setColorAt(1, clear);
    painter.fillRect(QRectF(0, height() - kFadeBottom, width(), kFadeBottom), bottom);
}

} // namespace kadenzo
