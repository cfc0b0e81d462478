#pragma once

#include "models/classes/sheet_music_item.h"
#include "models/classes/time_signature.h"
#include "utils/painters/sheet_music_layout.h"

#include <QList>

#include <vector>

class QPainter;

namespace kadenzo
{

class SheetMusicPainter;

// What the page hands the notation passes for one bar it draws.
struct SheetMusicBarContext
{
    const SheetMusicPainter& painter;
    const SheetMusicLayout::BarFrame& frame;
    const TimeSignature& signature;
    // The whole item list and the indexes of the bar's items in drawing order.
    const QList<SheetMusicItem>& items;
    const std::vector<int>& barItems;
    // Off for the repeat bar, drawn into its own picture.
    bool colourByJudgement = true;
};

// The notation inside the bars: notes, stems, beams and flags, rests,
// tuplet marks and dynamics hairpins. The page draws the frame around them
// and calls these in its per-bar pass; one instance serves one painting.
// UI thread.
class SheetMusicNotation
{
public:
    virtual ~SheetMusicNotation() = default;

    // Before the first bar of a painting: state that spans bars (triplet
    // sections, bar dynamics, the hairpin count, the open hi-hat).
    virtual void beginPaint(const SheetMusicPainter& painter) = 0;
    // The bar's dynamics mark, at (B + 29, R + 144), before its time signature.
    virtual void drawDynamics(QPainter& canvas, const SheetMusicBarContext& bar) = 0;
    // The note pass over the bar's items, then the tuplet pass over its beats.
    virtual void drawBar(QPainter& canvas, const SheetMusicBarContext& bar) = 0;
};

} // namespace kadenzo
