#pragma once

#include "models/classes/note_highway_summary.h"

#include <QWidget>

namespace kadenzo
{

// The collapsed section track of a result: a 16-high track with one
// segment per section over its share of the song, in the pass colours of
// its marker's score, with the section's letter. Takes no input. UI thread.
class SummarySmallScrubberWidget : public QWidget
{
public:
    explicit SummarySmallScrubberWidget(NoteHighwaySummary summary, QWidget* parent = nullptr);

    // The colour of a section's segment.
    QColor colorOf(const Midi& section) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    NoteHighwaySummary m_summary;
};

} // namespace kadenzo
