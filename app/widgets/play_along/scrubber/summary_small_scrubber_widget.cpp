/*
 * Draws a summary's song sections as a thin, passive strip. The widget keeps only the summary:
 * each paint builds a fresh ScrubberTrackImage from it and lets that draw over the page
 * background, so no picture is cached between paints.
 */
#include "widgets/play_along/scrubber/summary_small_scrubber_widget.h"

#include "utils/images/scrubber_track_image.h"
#include "utils/styles/theme.h"

#include <QPainter>

namespace kadenzo
{

SummarySmallScrubberWidget::SummarySmallScrubberWidget(NoteHighwaySummary summary, QWidget* parent)
    : QWidget(parent), m_summary(std::move(summary))
{
    setObjectName(QStringLiteral("summarySmallScrubber"));
    setFixedHeight(kHeight);
    // Mouse events go on to whatever lies beneath the strip, which handles none itself.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

ScrubberTrackImage SummarySmallScrubberWidget::trackImage() const
{
    return ScrubberTrackImage(m_summary.sections, Theme::font(Theme::TextStyle::labelLarge), Theme::darkText,
                              PlayAlongMode::performance, m_summary, m_summary.jazzLettering);
}

void SummarySmallScrubberWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Theme::pageBackground);
    const ScrubberTrackImage track = trackImage();
    const SliderTrackTheme theme{double(kHeight), std::nullopt};
    // The value stays at 0: the thumb sits at the track's start, unseen.
    const QRectF bar = track.preferredRect(size(), theme);
    track.paint(painter, {}, size(), theme, QPointF(bar.left(), height() / 2.0));
}

} // namespace kadenzo
