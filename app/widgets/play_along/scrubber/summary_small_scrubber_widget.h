#pragma once

#include "models/classes/note_highway_summary.h"

#include <QWidget>

namespace kadenzo
{

class ScrubberTrackImage;

// The collapsed section track of a result: a 16-high track with one
// lettered segment per section over its share of the song, in the pass
// colour of its own marker's score. Takes no input. UI thread.
class SummarySmallScrubberWidget : public QWidget
{
public:
    explicit SummarySmallScrubberWidget(NoteHighwaySummary summary, QWidget* parent = nullptr);

    ScrubberTrackImage trackImage() const;

    static constexpr int kHeight = 16;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    NoteHighwaySummary m_summary;
};

} // namespace kadenzo
