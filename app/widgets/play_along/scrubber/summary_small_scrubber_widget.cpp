#include "widgets/play_along/scrubber/summary_small_scrubber_widget.h"

#include "utils/theme.h"

#include <QPainter>
#include <QPainterPath>

namespace kadenzo
{

namespace
{

constexpr int kHeight = 16;

} // namespace

SummarySmallScrubberWidget::SummarySmallScrubberWidget(NoteHighwaySummary summary, QWidget* parent)
    : QWidget(parent), m_summary(std::move(summary))
{
    setObjectName(QStringLiteral("summarySmallScrubber"));
    setFixedHeight(kHeight);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QColor SummarySmallScrubberWidget::colorOf(const Midi& section) const
{
    const std::optional<SummarySectionScore> score = m_summary.scoreFor(section);
    return score && score->passed ? QColor(0xC8, 0xA9, 0x00) : QColor(0xE9, 0x5D, 0x78);
}

void SummarySmallScrubberWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath track;
    track.addRoundedRect(QRectF(0, 0, width(), kHeight), kHeight / 2.0, kHeight / 2.0);
    painter.fillPath(track, Theme::pageBackground);
    const QList<Midi>& sections = m_summary.sections;
    if (sections.isEmpty())
    {
        return;
    }
    const double start = sections.first().timestamp;
    const double end = sections.last().timestamp + sections.last().duration;
    if (end <= start)
    {
        return;
    }
    painter.setClipPath(track);
    QFont font = Theme::font(Theme::TextStyle::labelLarge);
    painter.setFont(font);
    QList<std::int64_t> kinds;
    for (int i = 0; i < sections.size(); ++i)
    {
        const Midi& section = sections[i];
        if (!kinds.contains(section.note))
        {
            kinds.append(section.note);
        }
        const double from = (section.timestamp - start) / (end - start) * width();
        const double to = (section.timestamp + section.duration - start) / (end - start) * width();
        const QRectF segment(from, 0, to - from, kHeight);
        painter.fillRect(segment, colorOf(section));
        if (i > 0)
        {
            painter.setPen(QPen(Qt::white, 1));
            painter.drawLine(QPointF(from, 0), QPointF(from, kHeight));
        }
        painter.setPen(Qt::white);
        painter.drawText(segment, Qt::AlignCenter,
                         section.getSectionLetter(int(kinds.indexOf(section.note)), m_summary.jazzLettering));
    }
}

} // namespace kadenzo
