/*
 * Lays out only the icon as a child widget and paints the text itself. Press and release toggle a
 * flag that dims the text, and a release inside the row runs the stored action.
 */
#include "widgets/dialogs/sheet_action_row.h"

#include "utils/styles/theme.h"
#include "widgets/page/asset_image_view.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>

namespace kadenzo
{

SheetActionRow::SheetActionRow(const QString& icon, const QString& text, std::function<void()> action,
                               QWidget* parent)
    : QWidget(parent), m_text(text), m_action(std::move(action))
{
    setFixedHeight(kHeight);
    setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 0, 16, 0);
    row->setSpacing(12);
    row->addWidget(new AssetImageView(icon, QSize(20, 20), this));
    row->addStretch(1);
}

void SheetActionRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setOpacity(m_down ? 0.4 : 1);
    painter.setFont(Theme::font(Theme::TextStyle::bodyLarge, 1));
    painter.setPen(Theme::accentBlue);
    // The text starts at 48: left margin 16, icon 20, spacing 12. These repeat the constructor's
    // layout values and must change with them.
    painter.drawText(rect().adjusted(16 + 20 + 12, 0, -16, 0), Qt::AlignLeft | Qt::AlignVCenter, m_text);
}

void SheetActionRow::mousePressEvent(QMouseEvent*)
{
    m_down = true;
    update();
}

void SheetActionRow::mouseReleaseEvent(QMouseEvent* event)
{
    // The flag is cleared before the action runs, since the row may not exist afterwards.
    const bool wasDown = m_down;
    m_down = false;
    update();
    // Qt sends the release here even when the pointer has left the row, so dragging off cancels
    // the press.
    if (wasDown && rect().contains(event->position().toPoint()) && m_action)
    {
        // The action may end this row.
        const std::function<void()> action = m_action;
        action();
    }
}

} // namespace kadenzo
