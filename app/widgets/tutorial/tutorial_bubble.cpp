/*
 * Paints a fixed-size speech bubble whose height follows from its text. The constructor measures
 * the wrapped text and fixes the size; paintEvent() then relies on the same font, padding and
 * wrapping, so these must change together.
 */
#include "widgets/tutorial/tutorial_bubble.h"

#include "utils/styles/theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QTextOption>

namespace kadenzo
{

namespace
{
constexpr int kPadding = 14;
}

TutorialBubble::TutorialBubble(const QString& text, int width, Pointer pointer, QWidget* parent)
    : QWidget(parent), m_text(text), m_pointer(pointer)
{
    setObjectName(QStringLiteral("tutorialBubble"));
    const QFont font = Theme::font(Theme::TextStyle::titleSmall);
    const QRect textRect = QFontMetrics(font).boundingRect(QRect(0, 0, width - 2 * kPadding, 1000),
                                                           Qt::AlignHCenter | Qt::TextWordWrap, text);
    // Pointer, text and padding above and below: a text 48 high gives 10 + 48 + 28 = 86.
    setFixedSize(width, kPointerHeight + textRect.height() + 2 * kPadding);
}

void TutorialBubble::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF body(0, kPointerHeight, width(), height() - kPointerHeight);
    QPainterPath path;
    path.addRoundedRect(body, 12, 12);
    // At a width of 200 the tip is at 24 for left and at 176 for right.
    const double tip = m_pointer == Pointer::left ? kPointerInset : width() - kPointerInset;
    QPainterPath pointer;
    // The pointer's base reaches 1 into the body, so the union is a single outline with no
    // antialiased seam between the two shapes.
    pointer.moveTo(tip - 9, kPointerHeight + 1);
    pointer.lineTo(tip, 0);
    pointer.lineTo(tip + 9, kPointerHeight + 1);
    pointer.closeSubpath();
    painter.fillPath(path.united(pointer), Theme::tutorial);
    painter.setPen(Qt::white);
    painter.setFont(Theme::font(Theme::TextStyle::titleSmall));
    painter.drawText(body.adjusted(kPadding, kPadding, -kPadding, -kPadding),
                     Qt::AlignCenter | Qt::TextWordWrap, m_text);
}

} // namespace kadenzo
