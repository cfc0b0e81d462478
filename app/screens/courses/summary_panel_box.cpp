/*
 * Fills the widget's whole rectangle with one rounded path in a single colour; outside the curve
 * the corners stay unpainted, so the parent's ground shows there.
 */
#include "screens/courses/summary_panel_box.h"

#include "utils/styles/theme.h"

#include <QPainter>
#include <QPainterPath>

namespace kadenzo
{

SummaryPanelBox::SummaryPanelBox(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("summaryPanelBox"));
}

void SummaryPanelBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()), kRadius, kRadius);
    painter.fillPath(box, Theme::pageBackground);
}

} // namespace kadenzo
