/*
 * Stacks rows in a vertical layout and paints the card behind them, with the lines between rows
 * drawn in the gaps the layout leaves.
 */
#include "screens/drum_kit/settings_card.h"

#include "utils/styles/theme.h"

#include <QPainter>
#include <QVBoxLayout>

namespace kadenzo
{

SettingsCard::SettingsCard(QWidget* parent) : QWidget(parent), m_rows(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("settingsCard"));
    m_rows->setContentsMargins(0, 4, 0, 4);
    // This one pixel between rows is where paintEvent() draws the line; the two must change
    // together.
    m_rows->setSpacing(1);
}

void SettingsCard::addRow(QWidget* row)
{
    row->setParent(this);
    m_rows->addWidget(row);
}

void SettingsCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRectF(rect()), kRadius, kRadius);
    // A line under every shown row but the last.
    QWidget* previous = nullptr;
    for (int i = 0; i < m_rows->count(); ++i)
    {
        QWidget* row = m_rows->itemAt(i)->widget();
        // Hidden rows take no space in the layout, so they get no line either.
        if (!row || row->isHidden())
        {
            continue;
        }
        if (previous)
        {
            // Drawn above each shown row but the first: a row at y = 65 gets its line at y = 64,
            // from x = 16 to the right edge.
            painter.fillRect(QRectF(16, row->y() - 1, width() - 16, 1), Theme::pageBackground);
        }
        previous = row;
    }
}

} // namespace kadenzo
