/*
 * Holds one playing position and hands it to the shared track painter as a point along the track.
 * setProgress() stores the value and asks for a repaint; paintEvent() then turns it into a
 * coordinate.
 */
#include "widgets/audio_settings/sample_progress_track.h"

#include "utils/images/sample_track_image.h"

#include <QPainter>

#include <algorithm>

namespace kadenzo
{

SampleProgressTrack::SampleProgressTrack(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("sampleProgressTrack"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(kTrackHeight);
}

void SampleProgressTrack::setProgress(double progress)
{
    // Values outside the range stick to its ends, so 1.2 shows as 1. An unchanged value causes no
    // repaint.
    progress = std::clamp(progress, 0.0, 1.0);
    if (progress != m_progress)
    {
        m_progress = progress;
        update();
    }
}

QSize SampleProgressTrack::sizeHint() const
{
    return {160, kTrackHeight};
}

void SampleProgressTrack::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const SampleTrackImage track;
    const SliderTrackTheme theme{double(kTrackHeight), std::nullopt};
    const QRectF rect = track.preferredRect(size(), theme);
    // On a track from 0 to 160, progress 0.25 gives x = 40.
    track.paint(painter, {}, size(), theme,
                QPointF(rect.left() + m_progress * rect.width(), rect.center().y()));
}

} // namespace kadenzo
