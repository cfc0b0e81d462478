#pragma once

#include "utils/painters/sheet_music_dynamics.h"
#include "utils/painters/sheet_music_notation.h"
#include "utils/painters/sheet_music_painter_inputs.h"

#include <QBrush>
#include <QList>

#include <optional>
#include <vector>

namespace kadenzo
{

// The notation inside the bars, in one-voice drum notation: heads by drum,
// ledger lines, stems up to a common beam line, beams, stubs and flags,
// accents, ghost parentheses, hi-hat open and closing marks, flam grace
// notes, dots, rests, triplet and sextuplet numbers with their brackets,
// and crescendo and diminuendo hairpins. The page calls it for each bar it
// draws; state that spans bars lives for one painting. Each item is drawn
// by a SheetMusicItemDrawing. UI thread.
class SheetMusicNotes : public SheetMusicNotation
{
public:
    // What the note pass records while it walks one bar; the tuplet pass
    // reads it afterwards.
    struct BarState
    {
        explicit BarState(int numerator);

        double xCursor = 0.0; // in slots of 20 pixels
        std::vector<bool> beatTriplet;
        std::vector<double> tripletCount;
        std::vector<int> halfBeamCount; // per half beat
        bool beamOpen = false;
        std::optional<int> beamBeat;
        std::optional<int> secondBeamBeat;
        std::optional<int> thirdBeamBeat;
    };

    void beginPaint(const SheetMusicPainter& painter) override;
    // The same from the painter's inputs and an item list of the caller's.
    void begin(const SheetMusicPainterInputs& inputs, const QList<SheetMusicItem>& items);
    void drawDynamics(QPainter& canvas, const SheetMusicBarContext& bar) override;
    void drawBar(QPainter& canvas, const SheetMusicBarContext& bar) override;

    // Of the current painting (for tests).
    const std::vector<bool>& tripletSections() const { return m_tripletSections; }
    const std::vector<Dynamics>& barDynamics() const { return m_dynamics; }

    // One item of the bar being drawn (sheet_music_staff.h).
    struct Note;

private:
    // An item's drawing reads the dynamics and the triplet sections, and
    // carries the open hi-hat on.
    friend class SheetMusicItemDrawing;

    void drawTuplets(QPainter& canvas, const SheetMusicBarContext& bar, const std::vector<Note>& notes,
                     int beat, const BarState& state) const;
    bool inTripletSection(double time) const;

    QList<Midi> m_markers;
    std::vector<bool> m_tripletSections;
    std::vector<Dynamics> m_dynamics;
    int m_hairpinCount = 0;
    bool m_hiHatOpen = false;
    int m_barsPerRow = 1;
};

} // namespace kadenzo
