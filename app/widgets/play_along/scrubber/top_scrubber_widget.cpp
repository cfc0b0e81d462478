/*
 * Shows a progress value as a graded bar by handing its stored state to a TopScrubberPainter on
 * each paint. The setters for progress and appearance schedule a repaint, while the level stays as
 * constructed.
 */
#include "widgets/play_along/scrubber/top_scrubber_widget.h"

#include "utils/painters/top_scrubber_painter.h"

#include <QPainter>

namespace kadenzo
{

TopScrubberWidget::TopScrubberWidget(double progress, ChapterLevel level, bool darkAppearance,
                                     QWidget* parent)
    : QWidget(parent), m_progress(progress), m_level(level), m_dark(darkAppearance)
{
    setObjectName(QStringLiteral("topScrubber"));
    setFixedHeight(18);
}

void TopScrubberWidget::setProgress(double progress)
{
    if (progress == m_progress)
    {
        return;
    }
    m_progress = progress;
    update();
}

void TopScrubberWidget::setDarkAppearance(bool dark)
{
    if (dark == m_dark)
    {
        return;
    }
    m_dark = dark;
    update();
}

void TopScrubberWidget::setBarWidth(int width)
{
    setFixedWidth(width + 2 * kOverhang);
}

void TopScrubberWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Skips the left overhang: a bar 100 wide is painted from x = 9 in a widget 118 wide.
    painter.translate(kOverhang, 0);
    TopScrubberPainter(m_progress, m_level, m_dark).paint(painter, QSizeF(barWidth(), height()));
}

} // namespace kadenzo
