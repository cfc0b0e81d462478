/*
 * Draws a speech bubble sized to its text and fades it in and out. Each new content goes through
 * relayout(), which measures the text and fixes the widget's size; paintEvent() measures with the
 * same helpers, so text, body and widget size agree. The fade's value is the opacity, and its
 * changes ask for repaints. setShown() only steers the fade and leaves the widget's own visibility
 * alone.
 */
#include "widgets/play_along/highway_tutorial_bubble_widget.h"

#include "widgets/play_along/clock_animation.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace kadenzo
{

namespace
{
// These lengths are at scale 1; relayout() and paintEvent() apply m_scale to them.
constexpr double kInsetX = 24.0;
constexpr double kInsetY = 8.0;
constexpr double kPointer = 12.0;
constexpr std::chrono::milliseconds kFade{300};
} // namespace

HighwayTutorialBubbleWidget::HighwayTutorialBubbleWidget(Clock& clock, Content content,
                                                         HighwayBubblePainter::Direction direction,
                                                         bool flipped, double scale, QWidget* parent)
    : QWidget(parent), m_content(std::move(content)), m_direction(direction), m_flipped(flipped),
      m_scale(scale), m_fade(new ClockAnimation(clock, kFade, this))
{
    setObjectName(QStringLiteral("highwayTutorialBubbleWidget"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(m_fade, &ClockAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    relayout();
}

HighwayTutorialBubbleWidget::~HighwayTutorialBubbleWidget() = default;

void HighwayTutorialBubbleWidget::setContent(Content content)
{
    m_content = std::move(content);
    relayout();
}

// Needs no relayout, since the size doesn't depend on the side the pointer is on.
void HighwayTutorialBubbleWidget::setFlipped(bool flipped)
{
    m_flipped = flipped;
    update();
}

void HighwayTutorialBubbleWidget::setShown(bool shown)
{
    // A repeated call with the same flag leaves a running fade alone.
    if (shown == m_shown)
    {
        return;
    }
    m_shown = shown;
    if (shown)
    {
        m_fade->forward();
    }
    else
    {
        m_fade->reverse();
    }
    update();
}

double HighwayTutorialBubbleWidget::opacity() const
{
    return m_fade->value();
}

QRectF HighwayTutorialBubbleWidget::textRect() const
{
    const QFontMetricsF metrics(m_content.font);
    if (m_content.width)
    {
        // The height of 10000 is only room to wrap into; the measured height is what counts.
        const QRectF bounds = metrics.boundingRect(QRectF(0.0, 0.0, *m_content.width, 10000.0),
                                                   Qt::AlignHCenter | Qt::TextWordWrap, m_content.text);
        return QRectF(kInsetX, kInsetY, *m_content.width, std::ceil(bounds.height()));
    }
    // Without a wrap flag only line breaks in the text start a new line. Rounding the width up
    // keeps the wrapping drawText() in paintEvent() from breaking a line for want of a fraction.
    const QRectF bounds =
        metrics.boundingRect(QRectF(0.0, 0.0, 10000.0, 10000.0), Qt::AlignLeft, m_content.text);
    return QRectF(kInsetX, kInsetY, std::ceil(bounds.width()), std::ceil(bounds.height()));
}

QSizeF HighwayTutorialBubbleWidget::bodySize() const
{
    const QRectF text = textRect();
    return QSizeF(text.width() + 2.0 * kInsetX, text.height() + 2.0 * kInsetY);
}

void HighwayTutorialBubbleWidget::relayout()
{
    const QSizeF body = bodySize();
    // The pointer adds to the height only. Text of 200 x 40 makes a body of 248 x 56, or 248 x 68
    // with the pointer, which at scale 0.7 rounds up to 174 x 48.
    setFixedSize(int(std::ceil(body.width() * m_scale)),
                 int(std::ceil((body.height() + kPointer) * m_scale)));
    update();
}

void HighwayTutorialBubbleWidget::paintEvent(QPaintEvent*)
{
    const double opacity = m_fade->value();
    if (opacity <= 0.0)
    {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setOpacity(opacity);
    // Scaling comes first, so the pointer shift, the body and the text below are all given in
    // unscaled units.
    painter.scale(m_scale, m_scale);
    const QSizeF body = bodySize();
    if (m_direction == HighwayBubblePainter::Direction::up)
    {
        // With direction up the pointer lies above the body, so the body moves down to keep the
        // pointer inside the widget.
        painter.translate(0.0, kPointer);
    }
    HighwayBubblePainter(m_direction, m_flipped).paint(painter, body);
    painter.setFont(m_content.font);
    painter.setPen(m_content.colour);
    painter.drawText(textRect(), Qt::AlignHCenter | Qt::TextWordWrap, m_content.text);
}

} // namespace kadenzo
