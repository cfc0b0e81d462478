#pragma once

#include "models/enums/chapter_level.h"

#include <QWidget>

namespace kadenzo
{

// The grade bar (TopScrubberPainter) across its width, 18 high; it repaints
// only when the progress changes. UI thread.
class TopScrubberWidget : public QWidget
{
public:
    TopScrubberWidget(double progress, ChapterLevel level, bool darkAppearance, QWidget* parent = nullptr);

    void setProgress(double progress);
    double progress() const { return m_progress; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_progress;
    ChapterLevel m_level;
    bool m_dark;
};

} // namespace kadenzo
