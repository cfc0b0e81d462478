/*
 * Draws the song's progress groove, either as one piece or cut into segments whose widths follow
 * the sections' times. Painting takes its rectangle from preferredRect, asks showsSections which
 * form applies and hands over to paintPlain or paintSections, which rely on the antialiasing and
 * the empty pen set before them. The thumb's centre decides what counts as played, so it must be
 * in the same coordinates as the rectangle. Sections, mode and result are set at construction and
 * painting changes none of them.
 */
#include "utils/images/scrubber_track_image.h"

#include "utils/images/track_image_paint.h"

#include <QFontMetricsF>
#include <QPainter>

namespace kadenzo
{

namespace
{

constexpr double kSegmentRadius = 24.0;
const QColor kPracticeGreen(0x2F, 0x84, 0x00);
const QColor kPlayedBlue(0x00, 0x7F, 0xD5);
const QColor kSummaryPassed(0xC8, 0xB5, 0x50);
const QColor kSummaryFailed(0xE9, 0x5D, 0x78);

} // namespace

ScrubberTrackImage::ScrubberTrackImage(QList<Midi> sections, QFont labelFont, QColor labelColor,
                                       PlayAlongMode mode, std::optional<NoteHighwaySummary> summary,
                                       bool jazzLettering)
    : m_sections(std::move(sections)), m_labelFont(std::move(labelFont)), m_labelColor(std::move(labelColor)),
      m_mode(mode), m_summary(std::move(summary)), m_jazzLettering(jazzLettering)
{
}

QRectF ScrubberTrackImage::preferredRect(const QSizeF& box, const SliderTrackTheme& theme,
                                         const QPointF& offset) const
{
    if (!theme.trackHeight)
    {
        return {};
    }
    const double height = *theme.trackHeight;
    const double top = offset.y() + (box.height() - height) / 2;
    // A result fills the whole box width; otherwise half the overlay width stays free on each
    // side. With an overlay of 48, a box 400 wide gives a track 352 wide that starts 24 in.
    if (m_summary)
    {
        return QRectF(offset.x(), top, box.width(), height);
    }
    if (!theme.overlayWidth)
    {
        return {};
    }
    return QRectF(offset.x() + *theme.overlayWidth / 2, top, box.width() - *theme.overlayWidth, height);
}

bool ScrubberTrackImage::showsSections() const
{
    // A result brings up the segments in any mode; without one they need practice and at least one
    // section.
    return m_summary || (m_mode == PlayAlongMode::practice && !m_sections.isEmpty());
}

// Sections with the same note share an index, numbered by the note's first appearance: notes 5, 7,
// 5 ask for the letters of 0, 1, 0.
QStringList ScrubberTrackImage::letters() const
{
    QStringList result;
    QList<std::int64_t> kinds;
    for (const Midi& section : m_sections)
    {
        if (!kinds.contains(section.note))
        {
            kinds.append(section.note);
        }
        result.append(section.getSectionLetter(int(kinds.indexOf(section.note)), m_jazzLettering));
    }
    return result;
}

void ScrubberTrackImage::paint(QPainter& painter, const QPointF& offset, const QSizeF& box,
                               const SliderTrackTheme& theme, const QPointF& thumbCentre) const
{
    const QRectF rect = preferredRect(box, theme, offset);
    if (rect.isEmpty())
    {
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    if (showsSections())
    {
        paintSections(painter, rect, thumbCentre);
    }
    else
    {
        paintPlain(painter, rect, thumbCentre);
    }
    painter.restore();
}

void ScrubberTrackImage::paintPlain(QPainter& painter, const QRectF& rect, const QPointF& thumbCentre) const
{
    const QPainterPath whole = track_image::roundedRect(rect, kSegmentRadius, track_image::allCorners);
    painter.fillPath(whole, track_image::quarterGradient(rect, track_image::lightGradientColors));
    if (thumbCentre.x() > rect.left())
    {
        const QColor played = m_mode == PlayAlongMode::practice ? kPracticeGreen : kPlayedBlue;
        QPainterPath part;
        part.addRect(QRectF(rect.left(), rect.top(), thumbCentre.x() - rect.left(), rect.height()));
        // Clipped to the whole groove so that the played part keeps its rounded left end; the
        // gradient is built from the full rect, not from the part.
        painter.fillPath(part.intersected(whole),
                         track_image::quarterGradient(rect, played, {0.8, 0.7, 0.6, 0.5, 0.4}));
    }
}

void ScrubberTrackImage::paintSections(QPainter& painter, const QRectF& rect,
                                       const QPointF& thumbCentre) const
{
    using namespace track_image;
    const QLinearGradient darkGrey = quarterGradient(rect, darkGradientColors);
    const QLinearGradient lightGrey = quarterGradient(rect, lightGradientColors);
    const QLinearGradient playedEven = quarterGradient(rect, kPracticeGreen, {1.0, 0.9, 0.8, 0.7, 0.6});
    const QLinearGradient playedOdd = quarterGradient(
        rect, m_mode == PlayAlongMode::practice ? kPracticeGreen : kPlayedBlue, {0.8, 0.7, 0.6, 0.5, 0.4});
    const int count = int(m_sections.size());
    // The last section is read next, which an empty list does not have.
    if (count == 0)
    {
        return;
    }
    // The last section's end stands for the full width, so the list must be in time order.
    // Sections lasting 30 and 90 from time 0 end at 120; on a track 600 wide they cover 0 to 150
    // and 150 to 600.
    const double end = m_sections.last().timestamp + m_sections.last().duration;
    const double width = rect.width();
    const QStringList sectionLetters = letters();
    const double x = thumbCentre.x();
    const double y = thumbCentre.y();
    // A result's white separators go on top of both neighbours.
    QList<double> separators;

    for (int j = 0; j < count; ++j)
    {
        const Midi& section = m_sections[j];
        // Without a positive end there is nothing to divide by, and the segments shrink to the
        // left edge.
        const double x0 = end > 0 ? section.timestamp / end * width + rect.left() : rect.left();
        const double x1 =
            end > 0 ? (section.timestamp + section.duration) / end * width + rect.left() : rect.left();
        const double cx = (x0 + x1) / 2;
        const QRectF segment(QPointF(x0, rect.top()), QPointF(x1, rect.bottom()));
        const bool first = j == 0;
        const bool last = j == count - 1;
        // Only the outer ends of the row are rounded; a lone section gets both.
        const int outerCorners = (first ? leftCorners : 0) | (last ? rightCorners : 0);

        if (m_summary)
        {
            // A section without a score is coloured like a failed one.
            const std::optional<SummarySectionScore> score = m_summary->scoreFor(section);
            painter.fillPath(roundedRect(segment, kSegmentRadius, outerCorners),
                             score && score->passed ? kSummaryPassed : kSummaryFailed);
            if (!last)
            {
                separators.append(x1);
            }
        }
        else
        {
            const QBrush unplayed = j % 2 == 1 ? QBrush(lightGrey) : QBrush(darkGrey);
            const QBrush played = j % 2 == 1 ? QBrush(playedOdd) : QBrush(playedEven);
            // Half-open at the right, so a thumb exactly on a shared border splits only the later
            // segment. A thumb centre above or below the track splits none, and each segment is
            // then filled whole.
            const bool split = x0 <= x && x < x1 && rect.top() <= y && y < rect.bottom();
            if (split)
            {
                // The played part keeps the segment's left rounding; the
                // unplayed rest its right one (both, for a lone section).
                const int playedCorners = first ? leftCorners : 0;
                const int restCorners = last ? (first ? allCorners : rightCorners) : 0;
                painter.fillPath(roundedRect(QRectF(QPointF(x0, rect.top()), QPointF(x, rect.bottom())),
                                             kSegmentRadius, playedCorners),
                                 played);
                painter.fillPath(roundedRect(QRectF(QPointF(x, rect.top()), QPointF(x1, rect.bottom())),
                                             kSegmentRadius, restCorners),
                                 unplayed);
            }
            else
            {
                painter.fillPath(roundedRect(segment, kSegmentRadius, outerCorners),
                                 x > cx ? played : unplayed);
            }
        }

        QFont font = m_labelFont;
        painter.setFont(font);
        // The letter goes by the segment's centre even when the segment is split, so it can keep
        // the label colour while the part to its left is already filled as played.
        painter.setPen(m_summary || x > cx ? QColor(Qt::white) : m_labelColor);
        const QFontMetricsF metrics(font);
        const QString letter = sectionLetters[j];
        const double textWidth = std::min(metrics.horizontalAdvance(letter), width);
        // drawText takes the left end of the baseline, so the text is centred by hand: ascent 12
        // and descent 4 put the baseline 4 below the track's middle.
        const QPointF baseline(cx - textWidth / 2,
                               rect.center().y() + (metrics.ascent() - metrics.descent()) / 2);
        painter.drawText(baseline, letter);
        painter.setPen(Qt::NoPen);
    }
    // The list stays empty without a result, so only results get these lines.
    painter.setPen(QPen(Qt::white, 2));
    for (const double x1 : separators)
    {
        painter.drawLine(QPointF(x1, rect.top()), QPointF(x1, rect.bottom()));
    }
}

} // namespace kadenzo
