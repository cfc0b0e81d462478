/*
 * Draws a single item of a bar in one pass through draw(), which runs the other methods in a fixed
 * order. Each step leaves its measurements in m_item for the later ones: the chord gives the
 * heights, the heights place the head and marks, and the neighbours decide between flags and
 * beams. What must outlast the item lives outside it: m_state carries the slot cursor and the open
 * beams from item to item, and the owner carries the open hi-hat. The results therefore depend on
 * the items being drawn in order.
 */
#include "utils/painters/sheet_music_item_drawing.h"

#include "utils/painters/sheet_music_beams.h"
#include "utils/painters/sheet_music_glyphs.h"
#include "utils/painters/sheet_music_painter.h"
#include "utils/painters/sheet_music_staff.h"
#include "utils/painters/sheet_music_values.h"

#include <QPainter>

#include <algorithm>

namespace kadenzo
{

namespace G = SheetMusicGlyphs;
namespace V = SheetMusicValues;
using namespace SheetMusicStaff;

SheetMusicItemDrawing::SheetMusicItemDrawing(SheetMusicNotes& owner, QPainter& canvas,
                                             const SheetMusicBarContext& bar, const std::vector<Note>& notes,
                                             int index, SheetMusicNotes::BarState& state)
    : m_owner(owner), m_canvas(canvas), m_bar(bar), m_state(state), m_item(bar, notes, index)
{
}

// The chord is collected first because both the cursor and the heights read it. A rest leaves
// early, so it draws no stem and leaves the beam state alone. For a note, the beams come before
// the stem, since drawStem() reads the beam state to find its length, and the beat's beams are
// closed only after that.
void SheetMusicItemDrawing::draw()
{
    collectChordAndBeat();
    m_item.x = m_bar.frame.origin + kFirstSlotX + kSlotWidth * m_state.xCursor;
    if (!m_item.note.isNote())
    {
        drawRest();
        advanceCursor();
        return;
    }
    measureHeights();
    drawHead();
    drawMarks();
    findNeighbours();
    recordBeatTriplet();
    m_item.xStem = m_item.x + kStemX;
    m_item.xBeam = m_item.x + kBeamStartX;
    SheetMusicBeams beams(m_canvas, m_state, m_item);
    // With no later note in the beat to join, the item gets flags; findNeighbours() must already
    // have run.
    if (m_item.next < 0)
    {
        beams.drawFlags();
    }
    else
    {
        beams.drawBeams();
    }
    drawStem();
    advanceCursor();
    closeBeatBeams();
}

// Rests are left out of both lists, so a rest finds only the notes that share its position or
// beat. A note matches its own position and so finds at least itself, which measureHeights()
// relies on when it takes the front and back of the chord.
void SheetMusicItemDrawing::collectChordAndBeat()
{
    for (int k = 0; k < m_item.count; ++k)
    {
        const Note& other = m_item.noteAt(k);
        if (!other.isNote())
        {
            continue;
        }
        if (other.position() == m_item.position)
        {
            m_item.chord.push_back(k);
        }
        if (other.beat() == m_item.beat)
        {
            m_item.beatNotes.push_back(k);
        }
    }
    // A smaller step lies higher on the page because y grows downwards, so the front is the
    // highest note. The stable sort keeps equal steps in drawing order, which leaves exactly one
    // of them as the top.
    const auto byStep = [this](int a, int b) { return m_item.noteAt(a).step < m_item.noteAt(b).step; };
    std::stable_sort(m_item.chord.begin(), m_item.chord.end(), byStep);
    std::stable_sort(m_item.beatNotes.begin(), m_item.beatNotes.end(), byStep);
    m_item.top = !m_item.chord.empty() && m_item.chord.front() == m_item.index;
}

// A chord takes its slot once, with its highest note.
void SheetMusicItemDrawing::advanceCursor()
{
    if (m_item.chord.size() <= 1 || m_item.top)
    {
        // The step is the item's share of the bar, whatever the signature. A quarter (0.25) in 4/4
        // moves 0.25 * 4 / 4, a quarter of the slots; in 3/4 it moves 0.25 * 4 / 3, a third of
        // them. The numerator is held to at least 1, so the division is defined.
        m_state.xCursor += kSlotsPerBar * m_item.duration * m_item.denominator / m_item.numerator;
    }
}

void SheetMusicItemDrawing::drawRest()
{
    // A duration that divides evenly by kHalfNote gets the block rest; one with a remainder goes
    // to the short rests.
    if (V::mod(m_item.duration, kHalfNote) != 0.0)
    {
        G::drawShortRest(m_canvas, m_item.duration,
                         QPointF(m_item.x - kShortRestShift, m_item.rowTop + kMiddleLineY));
    }
    else
    {
        G::drawLongRest(m_canvas, m_bar.signature, m_item.duration,
                        QPointF(m_item.x - kLongRestShift, m_item.rowTop + kMiddleLineY));
    }
}

// Heights are relative to the row's top, so each drawing call adds rowTop. For a single note all
// three heights start equal; a chord takes its top and bottom from its outer notes, whichever
// member is being drawn.
void SheetMusicItemDrawing::measureHeights()
{
    m_item.yHead = kMiddleLineY + kStepHeight * m_item.note.step;
    const Note& topNote = m_item.noteAt(m_item.chord.front());
    const Note& bottomNote = m_item.noteAt(m_item.chord.back());
    m_item.yTop = m_item.yHead;
    m_item.yBottom = m_item.yHead;
    if (m_item.chord.size() >= 2)
    {
        m_item.yTop = kMiddleLineY + kStepHeight * topNote.step;
        m_item.yBottom = kMiddleLineY + kStepHeight * bottomNote.step;
    }
    // Only the bottom note's head shape matters here, even when another note of the chord is being
    // drawn.
    if (isCross(bottomNote.item->midi->note))
    {
        m_item.yBottom -= kCrossHeadLift;
    }
    m_item.bottom = m_item.chord.back() == m_item.index;
}

void SheetMusicItemDrawing::drawHead()
{
    const Midi& midi = *m_item.note.item->midi;
    m_item.colour = m_bar.painter.calculateGradientShader(midi, m_bar.colourByJudgement, m_item.yHead,
                                                          m_bar.painter.now());
    // Drawn before the overlap is worked out, so the ledger line stays at the unshifted x.
    G::drawLedgerLine(m_canvas, QPointF(m_item.x, m_item.rowTop), m_item.colour, m_item.yHead);
    // Only the chord's top note moves aside; the others keep an overlap of zero. Each neighbouring
    // pair exactly kSecondInterval apart adds one shift, so two such pairs in a chord move the top
    // head by twice kSecondShift.
    if (m_item.top && m_item.chord.size() >= 2)
    {
        for (std::size_t k = 0; k + 1 < m_item.chord.size(); ++k)
        {
            if (m_item.noteAt(m_item.chord[k + 1]).step - m_item.noteAt(m_item.chord[k]).step ==
                kSecondInterval)
            {
                m_item.overlap += kSecondShift;
            }
        }
    }
    const QPointF head(m_item.x + m_item.overlap, m_item.rowTop + m_item.yHead);
    if (isCross(midi.note))
    {
        G::drawCrossNote(m_canvas, head, m_item.colour);
    }
    else
    {
        SheetMusicPainter::drawOvalNote(m_canvas, head, m_item.colour, false);
    }
}

// Hi-hat open and closing marks, ghost parentheses, accents, flams and dots.
void SheetMusicItemDrawing::drawMarks()
{
    const SheetMusicItem& item = *m_item.note.item;
    const Midi& midi = *item.midi;
    const QPointF mark(m_item.x + m_item.overlap, m_item.rowTop + kMarkY);
    // The flag lives in the owner, so it outlasts this item: the first closed or pedal note drawn
    // after an open one gets the plus and clears it, and further closed notes get no mark.
    if ((midi.note == kClosedHiHat || midi.note == kPedalHiHat) && m_owner.m_hiHatOpen)
    {
        G::drawHiHatPlus(m_canvas, mark);
        m_owner.m_hiHatOpen = false;
    }
    // A closed hi-hat in the same chord suppresses the oval and also keeps the flag from being
    // set.
    if (midi.note == kOpenHiHat &&
        std::none_of(m_item.chord.begin(), m_item.chord.end(),
                     [this](int k) { return m_item.noteAt(k).item->midi->note == kClosedHiHat; }))
    {
        G::drawHiHatOval(m_canvas, mark);
        m_owner.m_hiHatOpen = true;
    }
    const int barIndex = m_bar.frame.bar;
    const std::vector<Dynamics>& dynamics = m_owner.m_dynamics;
    // A bar outside the dynamics list counts as normal. Only ghost parentheses depend on this;
    // accents are drawn whatever the bar's dynamics.
    const bool normalBar = barIndex < 0 || std::size_t(barIndex) >= dynamics.size() ||
                           dynamics[std::size_t(barIndex)] == Dynamics::normal;
    if (midi.velocity == kGhostVelocity && normalBar)
    {
        G::drawGhostNote(m_canvas,
                         QPointF(m_item.x - kGhostShiftX, m_item.rowTop + m_item.yHead - kGhostShiftY),
                         m_item.colour);
    }
    if (midi.velocity > kAccentVelocity)
    {
        G::drawAccentedNote2(m_canvas, mark);
    }
    if (item.flam)
    {
        G::drawFlam(m_canvas, QPointF(m_item.x, m_item.rowTop + m_item.yHead), m_item.colour);
    }
    if (V::isDottedValue(m_item.duration))
    {
        G::drawDottedNote(
            m_canvas,
            QPointF(m_item.x + m_item.overlap + kDotShiftX, m_item.rowTop + m_item.yHead - kDotShiftY),
            m_item.note.step, m_item.colour);
    }
}

// `next` accepts notes only, because it is what a beam can reach, while `following` and
// `preceding` accept rests too. All three skip items at this position, so chord members never
// count as neighbours.
void SheetMusicItemDrawing::findNeighbours()
{
    m_item.triplets = m_owner.inTripletSection(m_item.note.item->midi->timestamp);
    for (int k = m_item.index + 1; k < m_item.count; ++k)
    {
        const Note& other = m_item.noteAt(k);
        if (other.isNote() && other.beat() == m_item.beat && other.position() != m_item.position)
        {
            m_item.next = k;
            break;
        }
    }
    // In a triplet section a rest between breaks the beam, but for triplet eighths.
    if (m_item.next >= 0 && m_item.triplets && r2(kTripletEighthsPerWhole * m_item.duration) != 1.0)
    {
        for (int k = m_item.index + 1; k < m_item.next; ++k)
        {
            if (!m_item.noteAt(k).isNote())
            {
                // Clearing `next` sends draw() down the flag branch, as if no note followed in the
                // beat.
                m_item.next = -1;
                break;
            }
        }
    }
    for (int k = m_item.index + 1; k < m_item.count && m_item.following < 0; ++k)
    {
        if (m_item.noteAt(k).beat() == m_item.beat && m_item.noteAt(k).position() != m_item.position)
        {
            m_item.following = k;
        }
    }
    for (int k = m_item.index - 1; k >= 0 && m_item.preceding < 0; --k)
    {
        if (m_item.noteAt(k).beat() == m_item.beat && m_item.noteAt(k).position() != m_item.position)
        {
            m_item.preceding = k;
        }
    }
}

// A beat whose first item has a triplet value is a triplet beat.
void SheetMusicItemDrawing::recordBeatTriplet()
{
    // The range check protects the beatTriplet lookup: in 4/4 only beats 0 to 3 have a slot.
    if (m_item.inRange && V::isTripletValue(m_item.duration))
    {
        int first = m_item.note.listIndex;
        for (const Note& other : m_item.notes)
        {
            if (other.beat() == m_item.beat)
            {
                first = std::min(first, other.listIndex);
            }
        }
        // The first item is the one with the lowest listIndex, not the first drawn, since drawing
        // order puts the lowest drum of a position first. Later notes of the beat only read the
        // flag.
        if (first == m_item.note.listIndex)
        {
            m_state.beatTriplet[m_item.beatSlot()] = true;
        }
    }
    m_item.beatTriplet = m_item.inRange && m_state.beatTriplet[m_item.beatSlot()];
}

// The stem reaches the beam line, or a stem's length above the chord.
void SheetMusicItemDrawing::drawStem()
{
    const double beamDepth = m_state.thirdBeamBeat    ? kThirdBeamDepth
                             : m_state.secondBeamBeat ? kSecondBeamDepth
                                                      : 0.0;
    // With a beam open, the stem runs to the beam line. Otherwise it is one stem length above the
    // chord's top, or above the head for a single note, and the larger y keeps it from rising past
    // the beam line.
    const double stemEnd = m_state.beamOpen          ? kBeamY
                           : m_item.chord.size() < 2 ? std::max(kBeamY, m_item.yBottom - kStemLength)
                                                     : std::max(kBeamY, m_item.yTop - kStemLength);
    const bool cross = isCross(m_item.note.item->midi->note);
    G::drawStems(m_canvas, m_item.colour, m_item.extendUp, QPointF(m_item.xStem, m_item.rowTop + kStemTopY),
                 beamDepth, m_item.yTop, cross ? m_item.yHead - kStemOverlap : m_item.yHead,
                 stemEnd - kStemOverlap);
    // Cleared only after the stem's end is worked out, so the group's last stem still reaches the
    // beam.
    if (m_item.groupEnd)
    {
        m_state.beamOpen = false;
    }
}

// The beat's last note closes its beams.
void SheetMusicItemDrawing::closeBeatBeams()
{
    if (!m_item.beatNotes.empty() && m_item.beatNotes.back() == m_item.index)
    {
        m_state.beamBeat.reset();
        m_state.secondBeamBeat.reset();
        m_state.thirdBeamBeat.reset();
    }
}

} // namespace kadenzo
