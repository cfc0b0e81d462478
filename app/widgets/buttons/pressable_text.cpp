/*
 * Draws one line of text that acts like a button once it has an action. A left press sets m_down,
 * which dims the text, and the release clears it and runs the action if the pointer is still
 * inside. Text and font changes ask for a new layout, while colour and alignment only repaint.
 */
#include "widgets/buttons/pressable_text.h"

#include "utils/styles/theme.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

namespace kadenzo
{

PressableText::PressableText(const QString& text, QWidget* parent)
    : QWidget(parent), m_text(text), m_font(Theme::font(Theme::TextStyle::titleSmall, -1)),
      m_color(Theme::text)
{
    setObjectName(QStringLiteral("pressableText"));
}

void PressableText::setText(const QString& text)
{
    m_text = text;
    updateGeometry();
    update();
}

// Hides QWidget::setFont(), which is not virtual: a call through a QWidget pointer would leave
// m_font, and so the drawing, unchanged.
void PressableText::setFont(const QFont& font)
{
    m_font = font;
    updateGeometry();
    update();
}

void PressableText::setColor(const QColor& color)
{
    m_color = color;
    update();
}

void PressableText::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

void PressableText::setAction(std::function<void()> action)
{
    m_action = std::move(action);
    setCursor(m_action ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

QSize PressableText::sizeHint() const
{
    const QFontMetrics metrics(m_font);
    // The 2 extra pixels give paintEvent() some slack before it starts to elide the text.
    return {metrics.horizontalAdvance(m_text) + 2, metrics.height()};
}

QSize PressableText::minimumSizeHint() const
{
    // A layout may squeeze the width to nothing; the text is then cut with an ellipsis.
    return {0, QFontMetrics(m_font).height()};
}

void PressableText::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setOpacity(m_down ? 0.4 : 1.0);
    painter.setFont(m_font);
    painter.setPen(m_color);
    painter.drawText(rect(), int(m_alignment),
                     painter.fontMetrics().elidedText(m_text, Qt::ElideRight, width()));
}

void PressableText::mousePressEvent(QMouseEvent* event)
{
    if (!m_action || event->button() != Qt::LeftButton)
    {
        // Lets the parent handle a click on text that has no action.
        event->ignore();
        return;
    }
    m_down = true;
    update();
}

void PressableText::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_down)
    {
        event->ignore();
        return;
    }
    m_down = false;
    update();
    // m_action is tested again because it may have been removed since the press.
    if (rect().contains(event->position().toPoint()) && m_action)
    {
        QPointer<PressableText> self(this);
        const std::function<void()> action = m_action;
        action();
    }
}

} // namespace kadenzo
