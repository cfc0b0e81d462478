#pragma once

#include "models/enums/chapter_level.h"

#include <QWidget>

namespace kadenzo
{

// The grade bar (TopScrubberPainter) across its width, 18 high; it repaints
// only when the progress changes. The last marker sits on the bar's end, so
// the widget leaves half a marker free beyond each end (setBarWidth gives
// the bar's own width). UI thread.
class TopScrubberWidget : public QWidget
{
    Q_OBJECT
public:
    TopScrubberWidget(double progress, ChapterLevel level, bool darkAppearance, QWidget* parent = nullptr);

    void setProgress(double progress);
    // Fixes the bar's width; the widget is kOverhang wider on each side.
    void setBarWidth(int width);
    int barWidth() const { return width() - 2 * kOverhang; }
    static constexpr int kOverhang = 9;
    double progress() const { return m_progress; }
    // Switches between the light and the dark bar; repaints on a change.
    void setDarkAppearance(bool dark);
    bool darkAppearance() const { return m_dark; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_progress;
    ChapterLevel m_level;
    bool m_dark;
};

} // namespace kadenzo
