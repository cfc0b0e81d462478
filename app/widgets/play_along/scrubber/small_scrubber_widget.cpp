/*
 * Draws the song's progress as a bar with a thumb and turns the pointer's place on the bar back
 * into a position in the song. Painting and hit testing take their geometry from the same track
 * image and theme, which keeps the thumb and the pointer in step. Input goes one way: a press or
 * drag becomes a fraction in valueAt, valueChanged decides whether it counts and updates the
 * duration model, and that model's change signal brings the repaint.
 */
#include "widgets/play_along/scrubber/small_scrubber_widget.h"

#include "models/state/duration_model.h"
#include "models/state/play_along_model.h"
#include "models/state/playback_model.h"
#include "utils/images/scrubber_thumb_image.h"
#include "utils/images/scrubber_track_image.h"
#include "utils/styles/theme.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace kadenzo
{

namespace
{

SliderTrackTheme smallScrubberTheme()
{
    return {double(SmallScrubberWidget::kHeight), SmallScrubberWidget::kOverlayWidth};
}

} // namespace

SmallScrubberWidget::SmallScrubberWidget(const SessionModels& session, QWidget* parent)
    : QWidget(parent), m_session(session)
{
    setObjectName(QStringLiteral("smallScrubber"));
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    for (StateModel* model :
         {static_cast<StateModel*>(m_session.duration), static_cast<StateModel*>(m_session.playback),
          static_cast<StateModel*>(m_session.playAlong)})
    {
        connect(model, &StateModel::changed, this, qOverload<>(&QWidget::update));
    }
    // The mode is read once here, so the cursor doesn't follow a later change of mode.
    if (m_session.playAlong->mode() == PlayAlongMode::practice)
    {
        setCursor(Qt::PointingHandCursor);
    }
}

SmallScrubberWidget::~SmallScrubberWidget() = default;

double SmallScrubberWidget::value() const
{
    const DurationModel& clock = *m_session.duration;
    // With a loop the fraction is measured inside it: start 10, length 20 and position 15 give
    // 0.25. A zero length gives 0 instead of a division by zero. The result isn't limited here, so
    // a position before the loop start is negative; paintEvent clamps it.
    if (clock.loopStart() && clock.loopLength())
    {
        return *clock.loopLength() == 0.0 ? 0.0
                                          : (clock.position() - *clock.loopStart()) / *clock.loopLength();
    }
    return clock.duration() == 0.0 ? 0.0 : clock.position() / clock.duration();
}

ScrubberTrackImage SmallScrubberWidget::trackImage() const
{
    const PlayAlongModel& session = *m_session.playAlong;
    // A selected loop passes no sections, which leaves the track without its lettered parts.
    return ScrubberTrackImage(session.selectedSection() ? QList<Midi>() : session.getMidiSections(),
                              Theme::font(Theme::TextStyle::labelLarge), Theme::darkText, session.mode(),
                              std::nullopt, session.jazzLettering());
}

QRectF SmallScrubberWidget::trackRect() const
{
    return trackImage().preferredRect(size(), smallScrubberTheme());
}

void SmallScrubberWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Theme::pageBackground);
    // One image serves both the bar's rectangle and the painting, so the thumb sits on the bar
    // that is drawn.
    const ScrubberTrackImage track = trackImage();
    const QRectF bar = track.preferredRect(size(), smallScrubberTheme());
    const QPointF thumb(bar.left() + std::clamp(value(), 0.0, 1.0) * bar.width(), height() / 2.0);
    track.paint(painter, {}, size(), smallScrubberTheme(), thumb);
    if (m_session.playAlong->mode() == PlayAlongMode::practice)
    {
        ScrubberThumbImage(m_session.playback->thumbImage()).paint(painter, thumb);
    }
}

double SmallScrubberWidget::valueAt(double x) const
{
    const QRectF bar = trackRect();
    // The reverse of the thumb's placing: on a bar from 14 with width 200, x = 64 gives 0.25.
    // Points beyond the ends count as the ends, and a bar without width gives 0.
    return bar.width() <= 0 ? 0.0 : std::clamp((x - bar.left()) / bar.width(), 0.0, 1.0);
}

void SmallScrubberWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
    {
        valueChanged(valueAt(event->position().x()));
    }
}

void SmallScrubberWidget::mouseMoveEvent(QMouseEvent* event)
{
    // A move event reports no button of its own, so the held buttons are asked instead.
    if (event->buttons() & Qt::LeftButton)
    {
        valueChanged(valueAt(event->position().x()));
    }
}

void SmallScrubberWidget::valueChanged(double value)
{
    PlayAlongModel& session = *m_session.playAlong;
    // Press and drag both pass through here, so this one test decides for both.
    if (session.selectedSection() || session.mode() != PlayAlongMode::practice)
    {
        return;
    }
    // An already paused song isn't pressed again, as when a drag goes on after its first step.
    if (m_session.playback->state() != PlaybackType::paused)
    {
        m_session.playback->pausePressed();
    }
    m_session.duration->updateProgress(session.getTimestampForValue(value));
}

} // namespace kadenzo
