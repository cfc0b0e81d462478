/*
 * Stacks rows in a margin-free column and paints the card and its dividers behind them.
 */
#include "widgets/dialogs/sheet_action_list.h"

#include "utils/styles/theme.h"

#include <QPainter>
#include <QVBoxLayout>

namespace kadenzo
{

SheetActionList::SheetActionList(QWidget* parent) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // The one-pixel gap is where the divider shows; without it the rows would cover the line.
    column->setSpacing(1);
}

void SheetActionList::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::card);
    painter.drawRoundedRect(QRectF(rect()), 12, 12);
    const QList<QWidget*> rows = findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (int i = 1; i < rows.size(); ++i)
    {
        // With rows 52 high, the second starts at y 53 and its line is drawn at y 52, inset 16 on
        // both sides.
        painter.fillRect(QRectF(16, rows[i]->y() - 1, width() - 32, 1), Theme::divider);
    }
}

} // namespace kadenzo
