/*
 * Converts between points of the widget and values in 0..1, and paints the track and thumb for the
 * current value. Pressing or dragging only passes valueAt() to the callback; the thumb stays where
 * it is until the owner answers with setValue(). length(), cross() and inset() hide the
 * orientation, so the same sums serve a lying and an upright slider.
 */
#include "widgets/inputs/kadenzo_slider.h"

#include "utils/images/thumb_image.h"
#include "utils/images/track_image.h"
#include "widgets/page/widget_colors.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace kadenzo
{
namespace
{
constexpr double kTrackHeight = 8.0;
constexpr double kDefaultThumb = 28.0;
} // namespace

KadenzoSlider::KadenzoSlider(QWidget* parent) : QWidget(parent), m_trackColor(widget_colors::sliderTrack)
{
    setObjectName(QStringLiteral("kadenzoSlider"));
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setCursor(Qt::PointingHandCursor);
}

void KadenzoSlider::setValue(double value)
{
    // Clamped before the comparison, so 1.4 on a slider already at 1 causes no repaint.
    value = std::clamp(value, 0.0, 1.0);
    if (value != m_value)
    {
        m_value = value;
        update();
    }
}

void KadenzoSlider::setThumbImage(const QImage& image)
{
    m_thumb = image;
    update();
}

void KadenzoSlider::setUpright(bool upright)
{
    m_upright = upright;
    // The size hints swap their sides with the orientation, so the layout has to ask for them
    // again.
    updateGeometry();
    update();
}

void KadenzoSlider::setTrackColor(const QColor& color)
{
    m_trackColor = color;
    update();
}

QSize KadenzoSlider::sizeHint() const
{
    return m_upright ? QSize(int(kDefaultThumb) + 4, 160) : QSize(160, int(kDefaultThumb) + 4);
}

QSize KadenzoSlider::minimumSizeHint() const
{
    // Room for the whole thumb across the track.
    const int cross = int(std::ceil(thumbSize().height())) + 4;
    // For a thumb 28 high this is 32 across, and twice that, 64, along the track, which leaves the
    // thumb some way to travel.
    return m_upright ? QSize(cross, 2 * cross) : QSize(2 * cross, cross);
}

double KadenzoSlider::length() const
{
    return m_upright ? height() : width();
}

double KadenzoSlider::cross() const
{
    return m_upright ? width() : height();
}

QSizeF KadenzoSlider::thumbSize() const
{
    if (m_thumb.isNull())
    {
        return {kDefaultThumb, kDefaultThumb};
    }
    // In logical pixels, as the widget is laid out in them: an image 84 wide with a ratio of 3
    // counts as 28.
    return QSizeF(m_thumb.size()) / m_thumb.devicePixelRatio();
}

double KadenzoSlider::inset() const
{
    return thumbSize().width() / 2.0;
}

double KadenzoSlider::valueAt(const QPointF& point) const
{
    // y grows downwards, so an upright slider measures from its bottom edge.
    const double along = m_upright ? height() - point.y() : point.x();
    // The thumb's centre travels the length less half a thumb at each end. With a length of 160
    // and a thumb of 28 that is 132: 80 along gives (80 - 14) / 132 = 0.5, and 5 along is clamped
    // to 0. The minimum of 1 avoids a division by zero in a widget no longer than its thumb.
    const double span = std::max(1.0, length() - 2.0 * inset());
    return std::clamp((along - inset()) / span, 0.0, 1.0);
}

QPointF KadenzoSlider::thumbCentre(double value) const
{
    const double along = inset() + value * (length() - 2.0 * inset());
    return m_upright ? QPointF(width() / 2.0, height() - along) : QPointF(along, height() / 2.0);
}

void KadenzoSlider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);

    // Drawn lying down; an upright slider is the same turned three quarters.
    if (m_upright)
    {
        // Moves the origin to the bottom left and turns it, so that x runs up the widget and y to
        // the right; value 0 then lies at the bottom, as in valueAt().
        painter.translate(0, height());
        painter.rotate(-90);
    }
    const double start = inset();
    const double end = length() - inset();
    const double centre = cross() / 2.0;
    const double at = start + m_value * (end - start);

    const SliderTrackTheme theme{kTrackHeight, 2.0 * inset()};
    TrackImage(m_trackColor).paint(painter, {}, QSizeF(length(), cross()), theme, QPointF(at, centre));
    // The thumb turns a quarter with the track lying down, so it stands
    // straight in an upright slider.
    ThumbImage(m_thumb.isNull() ? std::nullopt : std::optional<QImage>(m_thumb), true)
        .paint(painter, QPointF(at, centre));
}

void KadenzoSlider::userMovedTo(const QPointF& point)
{
    if (m_onChanged)
    {
        m_onChanged(valueAt(point));
    }
}

void KadenzoSlider::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
    {
        userMovedTo(event->position());
    }
}

void KadenzoSlider::mouseMoveEvent(QMouseEvent* event)
{
    // A move event carries no button of its own, so the set of held buttons is tested.
    if (event->buttons() & Qt::LeftButton)
    {
        userMovedTo(event->position());
    }
}

} // namespace kadenzo
