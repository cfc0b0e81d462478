/*
 * Paints a track with ticks at fixed positions, a thumb and an optional row of labels below, and
 * moves the thumb itself when the user presses or drags. Each pointer position goes through
 * valueAt() to m_value, which returns the value to hold; that value is drawn and handed to the
 * callback. Drawing and pointer input both measure from inset(), half the thumb's width, so a
 * thumb image of another size shifts the ticks as well.
 */
#include "widgets/inputs/kadenzo_step_slider.h"

#include "utils/images/thumb_image.h"
#include "utils/images/track_image.h"
#include "widgets/page/widget_colors.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace kadenzo
{
namespace
{
constexpr double kStepTrackHeight = 8.0;
constexpr double kTickRadius = 2.0;
constexpr double kStepDefaultThumb = 28.0;
constexpr int kLabelPixelSize = 11; // the small text style, 2 smaller
constexpr int kLabelRowHeight = 18;
} // namespace

KadenzoStepSlider::KadenzoStepSlider(double initialValue, const QColor& activeColor, const QColor& labelColor,
                                     const QStringList& labels, std::function<void(double)> onChanged,
                                     QWidget* parent)
    : QWidget(parent), m_value(initialValue), m_activeColor(activeColor), m_labelColor(labelColor),
      m_labels(labels), m_onChanged(std::move(onChanged))
{
    setObjectName(QStringLiteral("kadenzoStepSlider"));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize KadenzoStepSlider::sizeHint() const
{
    // The label row adds its 18 below the slider only when there are labels.
    return {240, kSliderHeight + (m_labels.isEmpty() ? 0 : kLabelRowHeight)};
}

void KadenzoStepSlider::setInitialValue(double initialValue)
{
    // The callback is not called here, so an owner can pass a value back from its own handler
    // without starting a loop.
    m_value.setInitialValue(initialValue);
    update();
}

void KadenzoStepSlider::setThumbImage(const QImage& image)
{
    m_thumb = image;
    update();
}

double KadenzoStepSlider::inset() const
{
    const double thumb = m_thumb.isNull() ? kStepDefaultThumb : m_thumb.width() / m_thumb.devicePixelRatio();
    return thumb / 2.0;
}

QPointF KadenzoStepSlider::thumbCentre(double value) const
{
    // Values 0 and 1 lie half a thumb in from the ends, so the thumb is never cut off there. In a
    // width of 240 with a thumb of 28, 0.25 lies at 14 + 0.25 * 212 = 67.
    return {inset() + value * (width() - 2.0 * inset()), kSliderHeight / 2.0};
}

double KadenzoStepSlider::valueAt(double x) const
{
    // Undoes thumbCentre(): in the same slider, 67 gives 53 / 212 = 0.25. The span is at least 1,
    // so a widget no wider than its thumb does not divide by zero.
    const double span = std::max(1.0, width() - 2.0 * inset());
    return std::clamp((x - inset()) / span, 0.0, 1.0);
}

void KadenzoStepSlider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);

    const double centre = kSliderHeight / 2.0;
    const double at = thumbCentre(m_value.value()).x();

    const SliderTrackTheme theme{kStepTrackHeight, 2.0 * inset()};
    TrackImage(m_activeColor).paint(painter, {}, QSizeF(width(), kSliderHeight), theme, QPointF(at, centre));
    painter.setPen(Qt::NoPen);
    // Ticks are painted over the track and before the thumb, which covers the one it stands on.
    for (double position : StepSliderValue::kPositions)
    {
        const QPointF tick = thumbCentre(position);
        // Ticks up to and including the current value get their own colour; those beyond it take
        // the active colour.
        painter.setBrush(position <= m_value.value() ? widget_colors::activeTick : m_activeColor);
        painter.drawEllipse(tick, kTickRadius, kTickRadius);
    }

    ThumbImage(m_thumb.isNull() ? std::nullopt : std::optional<QImage>(m_thumb), false)
        .paint(painter, QPointF(at, centre));

    if (!m_labels.isEmpty())
    {
        QFont font = painter.font();
        font.setPixelSize(kLabelPixelSize);
        painter.setFont(font);
        painter.setPen(m_labelColor);
        const QRectF row(0, kSliderHeight, width(), kLabelRowHeight);
        // A single label has no gaps to share out, and the division below would be by zero.
        if (m_labels.size() == 1)
        {
            painter.drawText(row, Qt::AlignLeft | Qt::AlignVCenter, m_labels.first());
            return;
        }
        // Spread from end to end: the first at the left, the last at the
        // right, the others centred on equal steps between them.
        const QFontMetricsF metrics(font);
        QVector<double> widths;
        double total = 0;
        for (const QString& label : m_labels)
        {
            widths.append(metrics.horizontalAdvance(label));
            total += widths.last();
        }
        // What the texts leave free is split evenly between them. Labels of 30, 40 and 50 in a
        // width of 240 leave 120, so each gap is 60; they start at 0, 90 and 190, and the last
        // ends at 240.
        const double gap = (width() - total) / (m_labels.size() - 1);
        double x = 0;
        for (qsizetype i = 0; i < m_labels.size(); ++i)
        {
            // The extra pixel keeps rounding from cutting off the end of a label.
            painter.drawText(QRectF(x, row.top(), widths[i] + 1, row.height()),
                             Qt::AlignLeft | Qt::AlignVCenter, m_labels[i]);
            x += widths[i] + gap;
        }
    }
}

void KadenzoStepSlider::userMovedTo(double x)
{
    const double before = m_value.value();
    const double value = m_value.moveTo(valueAt(x));
    // A repaint is needed only for a new value, but the callback below runs for every press and
    // move, so the owner can get the same value several times in a row.
    if (value != before)
    {
        update();
    }
    if (m_onChanged)
    {
        m_onChanged(value);
    }
}

void KadenzoStepSlider::mousePressEvent(QMouseEvent* event)
{
    // A press on the label row does nothing. A drag does not test the height, so one begun on the
    // slider goes on when the pointer slips down over the labels.
    if (event->button() == Qt::LeftButton && event->position().y() < kSliderHeight)
    {
        userMovedTo(event->position().x());
    }
}

void KadenzoStepSlider::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton)
    {
        userMovedTo(event->position().x());
    }
}

} // namespace kadenzo
