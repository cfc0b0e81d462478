/*
 * Paints a slim rounded bar whose filled part follows a value kept between 0 and 1. setValue is
 * the one way in and asks for a repaint only when the clamped value differs, so frequent calls
 * with an unchanged value cost no painting.
 */
#include "widgets/drum_kit_explanation/sample_progress_track.h"

#include "utils/theme.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

namespace kadenzo
{

SampleProgressTrack::SampleProgressTrack(QColor background, QWidget* parent)
    : QWidget(parent), m_background(background)
{
    setObjectName(QStringLiteral("sampleProgress"));
    setFixedHeight(kTrackHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SampleProgressTrack::setValue(double value)
{
    const double clamped = std::clamp(value, 0.0, 1.0);
    if (clamped != m_value)
    {
        m_value = clamped;
        update();
    }
}

void SampleProgressTrack::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF track(0, (height() - kTrackHeight) / 2.0, width(), kTrackHeight);
    const double radius = kTrackHeight / 2.0;
    painter.setBrush(m_background);
    painter.drawRoundedRect(track, radius, radius);
    if (m_value <= 0.0)
    {
        return;
    }
    // The fill is never narrower than the track is high, so its rounded ends keep their shape: on
    // a 200 wide track a value of 0.01 would give 2, and 8 is drawn.
    const QRectF fill(track.topLeft(),
                      QSizeF(std::max(kTrackHeight * 1.0, track.width() * m_value), kTrackHeight));
    QLinearGradient colour(fill.topLeft(), fill.bottomLeft());
    colour.setColorAt(0, Theme::tutorial.lighter(115));
    colour.setColorAt(1, Theme::tutorial);
    painter.setBrush(colour);
    painter.drawRoundedRect(fill, radius, radius);
}

} // namespace kadenzo
