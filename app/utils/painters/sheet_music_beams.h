#pragma once

#include "utils/painters/sheet_music_item_place.h"
#include "utils/painters/sheet_music_notes.h"

class QPainter;

namespace kadenzo
{

// The flags and beams of one item of a bar: flags on the beat's last note,
// the primary beam to the next note of the beat, the second and third
// levels with their stubs, and the beams that bridge a short rest. Records
// the beams it opens in the bar's state. Lives for one item.
class SheetMusicBeams
{
public:
    using Note = SheetMusicNotes::Note;

    SheetMusicBeams(QPainter& canvas, SheetMusicNotes::BarState& state, SheetMusicItemPlace& item);

    // The beat's last note: flags on a flagged value, or the open beam's stubs.
    void drawFlags();
    // Beams towards the next note of the beat.
    void drawBeams();

private:
    void bridgeRestToNextNote();
    void drawLowerFlagOrStub(double beamY, double flagY);
    double beamSpan();
    void addTripletWeight();
    void drawSecondBeam(double beamEndX);
    bool secondBeamIsStub() const;
    void drawSecondBeamStub();
    bool endSecondBeamAtHalfBeat();
    void drawThirdBeam(double beamEndX);

    QPainter& m_canvas;
    SheetMusicNotes::BarState& m_state;
    SheetMusicItemPlace& m_item;
};

} // namespace kadenzo
