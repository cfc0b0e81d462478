#pragma once

#include "utils/painters/sheet_music_item_place.h"
#include "utils/painters/sheet_music_notes.h"

#include <vector>

class QPainter;

namespace kadenzo
{

// Draws one item of a bar, step by step: its chord and beat, a rest or
// the head with its marks, then its flags or beams (SheetMusicBeams)
// towards the next note of the beat, the stem, and the cursor to the next
// slot. Lives for one item.
class SheetMusicItemDrawing
{
public:
    using Note = SheetMusicNotes::Note;

    SheetMusicItemDrawing(SheetMusicNotes& owner, QPainter& canvas, const SheetMusicBarContext& bar,
                          const std::vector<Note>& notes, int index, SheetMusicNotes::BarState& state);

    void draw();

private:
    void collectChordAndBeat();
    void advanceCursor();
    void drawRest();
    void measureHeights();
    void drawHead();
    void drawMarks();
    void findNeighbours();
    void recordBeatTriplet();
    void drawStem();
    void closeBeatBeams();

    SheetMusicNotes& m_owner;
    QPainter& m_canvas;
    const SheetMusicBarContext& m_bar;
    SheetMusicNotes::BarState& m_state;
    SheetMusicItemPlace m_item;
};

} // namespace kadenzo
