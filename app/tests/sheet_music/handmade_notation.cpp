/*
 * Paints a test's own items with the regular note painter and builds such item lists. beginPaint
 * must come first, as it hands the items to `notes`; both draw passes then swap them into the
 * bar's context. The list builders append one item each and return the list, so calls can be
 * chained.
 */
#include "handmade_notation.h"

#include "utils/painters/sheet_music_painter.h"

#include <cmath>

namespace kadenzo::test
{

void HandmadeNotation::beginPaint(const SheetMusicPainter& painter)
{
    notes.begin(painter.inputs(), m_items);
}

void HandmadeNotation::drawDynamics(QPainter& canvas, const SheetMusicBarContext& bar)
{
    notes.drawDynamics(canvas, rebased(bar));
}

void HandmadeNotation::drawBar(QPainter& canvas, const SheetMusicBarContext& bar)
{
    notes.drawBar(canvas, rebased(bar));
}

SheetMusicBarContext HandmadeNotation::rebased(const SheetMusicBarContext& bar) const
{
    // Items and bar index must come from the same list, so both are replaced together.
    return SheetMusicBarContext{
        bar.painter,          bar.frame, bar.signature, m_items, m_index.bar(bar.frame.itemsBar),
        bar.colourByJudgement};
}

ItemList& ItemList::note(int bar, double position, double duration, int note, int velocity, bool flam)
{
    SheetMusicItem item;
    item.type = SheetMusicType::note;
    item.duration = duration;
    item.position = position;
    item.bar = bar;
    // The small addend keeps a position that rounding left just under a quarter, such as
    // 0.7499999999999, in beat 3 instead of 2.
    item.beat = int(std::floor(4.0 * position + 1e-9));
    Midi midi;
    midi.index = m_index++;
    // In seconds: bar 1 at position 0.5 gives 1.5 * 2 = 3.
    midi.timestamp = (bar + position) * 2.0;
    midi.duration = 0.1;
    midi.note = note;
    midi.velocity = velocity;
    item.midi = midi;
    item.flam = flam;
    items.append(item);
    return *this;
}

ItemList& ItemList::rest(int bar, double position, double duration)
{
    SheetMusicItem item;
    item.type = SheetMusicType::rest;
    item.duration = duration;
    item.position = position;
    item.bar = bar;
    item.beat = int(std::floor(4.0 * position + 1e-9));
    items.append(item);
    return *this;
}

ItemList& ItemList::noteInBeat(int bar, double position, double duration, int noteNumber, int beat)
{
    note(bar, position, duration, noteNumber);
    items.last().beat = beat;
    return *this;
}

} // namespace kadenzo::test
