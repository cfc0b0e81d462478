/*
 * Turns one painting's inputs into per-painting state and then draws each bar's hairpin, items and
 * tuplet numbers. beginPaint or begin must run first: they clear what the previous painting left
 * and work out the triplet sections and bar dynamics. drawDynamics then expects the bars in
 * ascending order, because a hairpin drawn in one bar silences the following bars of its run.
 * drawBar walks the items from left to right with a fresh BarState, and drawTuplets reads the
 * totals that this walk recorded.
 */
#include "utils/painters/sheet_music_notes.h"

#include "models/state/play_along_model.h"
#include "utils/painters/sheet_music_glyphs.h"
#include "utils/painters/sheet_music_item_drawing.h"
#include "utils/painters/sheet_music_painter.h"
#include "utils/painters/sheet_music_staff.h"
#include "utils/painters/sheet_music_values.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kadenzo
{

namespace G = SheetMusicGlyphs;
namespace V = SheetMusicValues;
using SheetMusicStaff::near;

// Sizes the lists to one entry per beat and two per half beat, so numerator 4 gives 4, 4 and 8;
// beat b owns half-beat slots 2b and 2b + 1. The numerator must not be negative, and drawBar
// passes at least 1.
SheetMusicNotes::BarState::BarState(int numerator)
    : beatTriplet(std::size_t(numerator), false), tripletCount(std::size_t(numerator), 0.0),
      halfBeamCount(std::size_t(numerator) * 2, 0)
{
}

void SheetMusicNotes::beginPaint(const SheetMusicPainter& painter)
{
    static const QList<SheetMusicItem> noItems;
    const PlayAlongModel* model = painter.inputs().model;
    begin(painter.inputs(), model && model->sheetMusicItems() ? *model->sheetMusicItems() : noItems);
}

void SheetMusicNotes::begin(const SheetMusicPainterInputs& in, const QList<SheetMusicItem>& items)
{
    // At least one bar per row, whatever the inputs hold.
    m_barsPerRow = std::max(1, in.barsPerRow);
    m_hairpinCount = 0;
    m_hiHatOpen = false;
    m_markers.clear();
    m_tripletSections.clear();
    m_dynamics.clear();
    // The state above is cleared before this exit, so a painting without a model keeps no markers
    // or dynamics from the last one.
    if (!in.model)
    {
        return;
    }
    const QList<double>& barStarts = in.model->barTimestamps();
    // Only positive timestamps count as bar ends: starts of 0, 2, 4 and 6 seconds give three bars.
    const qsizetype barEnds =
        std::count_if(barStarts.begin(), barStarts.end(), [](double t) { return t > 0.0; });
    m_markers = in.model->sectionMidiNotes();
    m_tripletSections = SheetMusicDynamics::calculateTupletSection(
        m_markers, items, barStarts.isEmpty() ? 0.0 : barStarts.constLast());
    m_dynamics = SheetMusicDynamics::calculateDynamics(items, barEnds, in.jazzSectionNames);
}

bool SheetMusicNotes::inTripletSection(double time) const
{
    return SheetMusicDynamics::inTripletSection(m_markers, m_tripletSections, time);
}

void SheetMusicNotes::drawDynamics(QPainter& canvas, const SheetMusicBarContext& bar)
{
    const int p = bar.frame.bar;
    // A bar outside the list is treated like a normal one and draws no hairpin.
    if (p < 0 || std::size_t(p) >= m_dynamics.size() || m_dynamics[std::size_t(p)] == Dynamics::normal)
    {
        return;
    }
    // The hairpin drawn earlier already covers this bar, so it only uses up one count.
    if (m_hairpinCount > 0)
    {
        --m_hairpinCount;
        return;
    }
    const Dynamics value = m_dynamics[std::size_t(p)];
    int bars = 1;
    // One hairpin spans the whole run of equal values. With crescendo in bars 4, 5 and 6, bar 4
    // finds bars = 3 and leaves a count of 2, which bars 5 and 6 use up.
    while (std::size_t(p + bars) < m_dynamics.size() && m_dynamics[std::size_t(p + bars)] == value)
    {
        ++bars;
    }
    m_hairpinCount = bars - 1;
    const QPointF origin(bar.frame.origin + 29.0, bar.frame.rowTop + 144.0);
    SheetMusicDynamics::drawHairpin(
        canvas, SheetMusicDynamics::hairpin(origin, bar.signature,
                                            SheetMusicDynamics::hairpinStart(bar.items, bar.barItems),
                                            value == Dynamics::crescendo, bars, m_barsPerRow));
}

void SheetMusicNotes::drawBar(QPainter& canvas, const SheetMusicBarContext& bar)
{
    const int num = int(std::max<std::int64_t>(1, bar.signature.numerator));
    std::vector<Note> notes;
    notes.reserve(bar.barItems.size());
    for (const int index : bar.barItems)
    {
        const SheetMusicItem& item = bar.items[index];
        // Rests have no drum and take step 0. Note points into bar.items, so that list must stay
        // unchanged while the bar is drawn.
        notes.push_back(
            Note{&item, index, item.isNote() ? SheetMusicLayout::getNotePosition(item.midi->note) : 0.0});
    }
    BarState state(num);
    for (int i = 0; i < int(notes.size()); ++i)
    {
        SheetMusicItemDrawing(*this, canvas, bar, notes, i, state).draw();
    }
    // Runs after the whole note pass, since a beat's number and brackets depend on counts that its
    // later notes may still change.
    for (int beat = 0; beat < num; ++beat)
    {
        drawTuplets(canvas, bar, notes, beat, state);
    }
}

void SheetMusicNotes::drawTuplets(QPainter& canvas, const SheetMusicBarContext& bar,
                                  const std::vector<Note>& notes, int b, const BarState& state) const
{
    const double num = double(std::max<std::int64_t>(1, bar.signature.numerator));
    const double den = double(bar.signature.denominator);
    // The width of a 1/24 note: 20 pixels in 4/4, about 26.7 in 3/4.
    const double c = 20.0 * den / num;
    const double B = bar.frame.origin;
    const double R = bar.frame.rowTop;
    const std::size_t beat = std::size_t(b);

    bool firstHalf = false;
    bool secondHalf = false;
    bool allSextuplets = true;
    const Note* firstOfBeat = nullptr;
    const Note* firstNote = nullptr;
    for (const Note& note : notes)
    {
        // Looked up before the beat filter, so each beat of the bar asks about the triplet section
        // with the same note's time.
        if (!firstNote && note.item->midi)
        {
            firstNote = &note;
        }
        if (note.beat() != b)
        {
            continue;
        }
        if (!firstOfBeat)
        {
            firstOfBeat = &note;
        }
        allSextuplets = allSextuplets && near(note.duration(), 1.0 / 24.0);
        if (V::isSextupletValue(note.duration()))
        {
            (8.0 * V::mod(note.position(), 0.25) < 1.0 ? firstHalf : secondHalf) = true;
        }
    }
    const bool triplets = inTripletSection(firstNote ? firstNote->item->midi->timestamp : 1000.0);
    // The centre is 1/12 after the beat's first item, which is 2c: in 4/4 a beat starting at
    // position 0 gets x0 = B + 100.
    const double f = firstOfBeat ? firstOfBeat->position() + 1.0 / 12.0 : b * 0.25;
    double x0 = B + 60.0 + 24.0 * c * f;

    if ((triplets && state.beatTriplet[beat]) || (!firstHalf && !secondHalf))
    {
        if (!state.beatTriplet[beat])
        {
            return;
        }
        // The exact comparison works because the note pass adds only 1.0 and 0.5, which doubles
        // hold exactly.
        if (state.tripletCount[beat] == 2.5)
        {
            x0 += c / 2.0;
        }
        G::drawTupletText(canvas, QPointF(x0, R + 52.0), allSextuplets ? 6 : 3, 14);
        // Three beamed triplet eighths reach 2.0, as the last one opens no beam and adds nothing;
        // the beam then groups them and no brackets are drawn.
        if (state.tripletCount[beat] < 2.0)
        {
            G::drawTupletBrackets(canvas, QPointF(x0, R + 54.0), -2.0 * c, 0.0, 2.0 * c);
        }
        return;
    }
    // Each half beat has its own 3. With notes c apart, the first half stands at x0 - 2c, x0 - c
    // and x0, the second at x0 + c, x0 + 2c and x0 + 3c, so the numbers go over the middle notes.
    if (firstHalf)
    {
        G::drawTupletText(canvas, QPointF(x0 - c, R + 52.0), 3, 12);
    }
    if (secondHalf)
    {
        G::drawTupletText(canvas, QPointF(x0 + 2.0 * c, R + 52.0), 3, 12);
    }
    if (firstHalf && state.halfBeamCount[2 * beat] < 2)
    {
        G::drawTupletBrackets(canvas, QPointF(x0, R + 54.0), -2.0 * c, -c, 0.0);
    }
    // Two second beams already join a half's three notes, so brackets appear below that count. A
    // beat without sextuplet values in its first half also gets them when that half counted two or
    // more.
    if (secondHalf &&
        (state.halfBeamCount[2 * beat + 1] < 2 || (!firstHalf && state.halfBeamCount[2 * beat] >= 2)))
    {
        G::drawTupletBrackets(canvas, QPointF(x0, R + 54.0), c, 2.0 * c, 3.0 * c);
    }
}

} // namespace kadenzo
