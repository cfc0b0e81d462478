#pragma once

#include "utils/painters/note_highway_index.h"
#include "utils/painters/note_highway_painter_inputs.h"

#include <QHash>
#include <QSizeF>

#include <limits>
#include <optional>
#include <utility>

namespace kadenzo
{

// One frame's measures of the note highway and what it looks up once for
// the frame: the canvas geometry, the scroll, the looped section, the
// window of notes to draw and the hits that light a lane or grey a note.
// Borrows the inputs' lists for the frame. UI thread.
class NoteHighwayFrame
{
public:
    NoteHighwayFrame(const NoteHighwayPainterInputs& inputs, QSizeF size);
    NoteHighwayFrame(const NoteHighwayFrame&) = delete;
    NoteHighwayFrame& operator=(const NoteHighwayFrame&) = delete;

    // The canvas y of song time `time`.
    double y(double time) const;

    double wc = 0.0; // canvas width
    double h = 0.0;  // canvas height
    double x0 = 0.0; // the field's left edge
    double s = 0.0;  // visible span
    double b = 0.0;  // beat height
    double t = 0.0;  // the far fade's length
    double y0 = 0.0; // the target row
    double scroll = 0.0;
    double offset = 0.0; // count-in offset
    double s0 = -std::numeric_limits<double>::infinity();
    double s1 = std::numeric_limits<double>::infinity();
    bool section = false;
    // The last running hit per lane.
    const NoteHit* laneHit[8] = {};
    // Per timestamp, the first hit with a completed animation.
    QHash<double, const NoteHit*> completedByTime;
    const NoteHighwayIndex* index = nullptr;
    std::pair<std::size_t, std::size_t> visible{0, 0};

private:
    void collectHits();

    const NoteHighwayPainterInputs& m_in;
    std::optional<NoteHighwayIndex> m_ownIndex;
};

} // namespace kadenzo
