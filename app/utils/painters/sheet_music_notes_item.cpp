/*
 * Draws a single rest or note and moves the bar's horizontal cursor past it. An ItemDrawing first
 * gathers the notes that share its position and beat, then fixes its x from the cursor; a rest
 * ends there, while a note goes on through head, marks, neighbours, flags or beams, and stem. What
 * must outlast the item lives elsewhere: the cursor, open beams and triplet flags in the BarState,
 * the open hi-hat in the owner. Items must therefore be drawn in bar order with the same state.
 */
#include "utils/painters/sheet_music_notes.h"

#include "utils/painters/sheet_music_glyphs.h"
#include "utils/painters/sheet_music_notes_item.h"
#include "utils/painters/sheet_music_painter.h"
#include "utils/painters/sheet_music_values.h"

#include <QPainter>

#include <algorithm>

// One item of a bar of drum notation: its chord and beat, a rest or the
// head with its marks, the stem, and the cursor to the next slot.

namespace kadenzo
{

namespace G = SheetMusicGlyphs;
namespace V = SheetMusicValues;
using namespace SheetMusicStaff;

// Holds references to its arguments, so they must outlive the drawing. The numerator is at least 1
// because widths are divided by it, and m_inRange tells whether the beat has an entry in the
// BarState lists; code that indexes them checks it first.
SheetMusicNotes::ItemDrawing::ItemDrawing(SheetMusicNotes& owner, QPainter& canvas,
                                          const SheetMusicBarContext& bar, const std::vector<Note>& notes,
                                          int index, BarState& state)
    : m_owner(owner), m_canvas(canvas), m_bar(bar), m_notes(notes), m_state(state), m_index(index),
      m_note(notes[std::size_t(index)]), m_duration(m_note.duration()), m_position(m_note.position()),
      m_beat(m_note.beat()), m_count(int(notes.size())),
      m_numerator(double(std::max<std::int64_t>(1, bar.signature.numerator))),
      m_denominator(double(bar.signature.denominator)), m_inRange(m_beat >= 0 && m_beat < int(m_numerator)),
      m_rowTop(bar.frame.rowTop)
{
}

// The order matters: heights need the chord, marks need the colour and overlap from drawHead, and
// the beams need the neighbours and the beat's triplet flag. The stem comes after the beams
// because it reads the beam state they leave.
void SheetMusicNotes::ItemDrawing::draw()
{
    collectChordAndBeat();
    m_x = m_bar.frame.origin + kFirstSlotX + kSlotWidth * m_state.xCursor;
    if (!m_note.isNote())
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
    m_xStem = m_x + kStemX;
    m_xBeam = m_x + kBeamStartX;
    if (m_next < 0)
    {
        drawFlags();
    }
    else
    {
        drawBeams();
    }
    drawStem();
    advanceCursor();
    closeBeatBeams();
}

void SheetMusicNotes::ItemDrawing::collectChordAndBeat()
{
    for (int k = 0; k < m_count; ++k)
    {
        const Note& other = noteAt(k);
        if (!other.isNote())
        {
            continue;
        }
        // Positions are compared exactly, so the notes of a chord must carry the identical value.
        if (other.position() == m_position)
        {
            m_chord.push_back(k);
        }
        if (other.beat() == m_beat)
        {
            m_beatNotes.push_back(k);
        }
    }
    const auto byStep = [this](int a, int b) { return noteAt(a).step < noteAt(b).step; };
    // A smaller step is higher on the staff, so front() is the highest note and back() the lowest.
    // The stable sort keeps equal steps in bar order, which leaves exactly one note of a chord as
    // m_top.
    std::stable_sort(m_chord.begin(), m_chord.end(), byStep);
    std::stable_sort(m_beatNotes.begin(), m_beatNotes.end(), byStep);
    m_top = !m_chord.empty() && m_chord.front() == m_index;
}

// A chord takes its slot once, with its highest note.
void SheetMusicNotes::ItemDrawing::advanceCursor()
{
    if (m_chord.size() <= 1 || m_top)
    {
        // Scaling by denominator over numerator lets a full bar fill kSlotsPerBar slots in each
        // signature: in 3/4 the durations add up to 0.75, and 0.75 × 4 / 3 = 1.
        m_state.xCursor += kSlotsPerBar * m_duration * m_denominator / m_numerator;
    }
}

void SheetMusicNotes::ItemDrawing::drawRest()
{
    // Whole multiples of a half note take the long rest; others, such as a quarter or a dotted
    // half, leave a remainder and take the short one.
    if (V::mod(m_duration, kHalfNote) != 0.0)
    {
        G::drawShortRest(m_canvas, m_duration, QPointF(m_x - kShortRestShift, m_rowTop + kMiddleLineY));
    }
    else
    {
        G::drawLongRest(m_canvas, m_bar.signature, m_duration,
                        QPointF(m_x - kLongRestShift, m_rowTop + kMiddleLineY));
    }
}

// Heights are offsets from the row top and grow downward. The chord holds at least the note
// itself, so front() and back() are valid here, but they would not be for a rest without notes at
// its position.
void SheetMusicNotes::ItemDrawing::measureHeights()
{
    m_yHead = kMiddleLineY + kStepHeight * m_note.step;
    const Note& topNote = noteAt(m_chord.front());
    const Note& bottomNote = noteAt(m_chord.back());
    m_yTop = m_yHead;
    m_yBottom = m_yHead;
    if (m_chord.size() >= 2)
    {
        m_yTop = kMiddleLineY + kStepHeight * topNote.step;
        m_yBottom = kMiddleLineY + kStepHeight * bottomNote.step;
    }
    // Only the chord's lower end is lifted; drawStem uses it for the stem length of a single note.
    if (isCross(bottomNote.item->midi->note))
    {
        m_yBottom -= kCrossHeadLift;
    }
    // Flags are drawn by the chord's lowest note alone, so a chord gets one set.
    m_bottom = m_chord.back() == m_index;
}

void SheetMusicNotes::ItemDrawing::drawHead()
{
    const Midi& midi = *m_note.item->midi;
    m_colour =
        m_bar.painter.calculateGradientShader(midi, m_bar.colourByJudgement, m_yHead, m_bar.painter.now());
    G::drawLedgerLine(m_canvas, QPointF(m_x, m_rowTop), m_colour, m_yHead);
    // Only the highest note moves aside, once for each neighbouring pair exactly kSecondInterval
    // apart. The stem and ledger lines keep the unshifted m_x.
    if (m_top && m_chord.size() >= 2)
    {
        for (std::size_t k = 0; k + 1 < m_chord.size(); ++k)
        {
            if (noteAt(m_chord[k + 1]).step - noteAt(m_chord[k]).step == kSecondInterval)
            {
                m_overlap += kSecondShift;
            }
        }
    }
    const QPointF head(m_x + m_overlap, m_rowTop + m_yHead);
    if (isCross(midi.note))
    {
        G::drawCrossNote(m_canvas, head, m_colour);
    }
    else
    {
        SheetMusicPainter::drawOvalNote(m_canvas, head, m_colour, false);
    }
}

// Hi-hat open and closing marks, ghost parentheses, accents, flams and dots.
void SheetMusicNotes::ItemDrawing::drawMarks()
{
    const SheetMusicItem& item = *m_note.item;
    const Midi& midi = *item.midi;
    const QPointF mark(m_x + m_overlap, m_rowTop + kMarkY);
    // The flag belongs to the owner, so an open hi-hat can be closed in a later bar. Only the
    // first closed or pedal stroke after it gets the plus.
    if ((midi.note == kClosedHiHat || midi.note == kPedalHiHat) && m_owner.m_hiHatOpen)
    {
        G::drawHiHatPlus(m_canvas, mark);
        m_owner.m_hiHatOpen = false;
    }
    // An open hi-hat struck together with a closed one gets no oval and leaves the flag as it is.
    if (midi.note == kOpenHiHat &&
        std::none_of(m_chord.begin(), m_chord.end(),
                     [this](int k) { return noteAt(k).item->midi->note == kClosedHiHat; }))
    {
        G::drawHiHatOval(m_canvas, mark);
        m_owner.m_hiHatOpen = true;
    }
    const int barIndex = m_bar.frame.bar;
    const std::vector<Dynamics>& dynamics = m_owner.m_dynamics;
    // A bar without a dynamics entry counts as normal. In crescendo and diminuendo bars the ghost
    // parentheses are left out.
    const bool normalBar = barIndex < 0 || std::size_t(barIndex) >= dynamics.size() ||
                           dynamics[std::size_t(barIndex)] == Dynamics::normal;
    if (midi.velocity == kGhostVelocity && normalBar)
    {
        G::drawGhostNote(m_canvas, QPointF(m_x - kGhostShiftX, m_rowTop + m_yHead - kGhostShiftY), m_colour);
    }
    if (midi.velocity > kAccentVelocity)
    {
        G::drawAccentedNote2(m_canvas, mark);
    }
    if (item.flam)
    {
        G::drawFlam(m_canvas, QPointF(m_x, m_rowTop + m_yHead), m_colour);
    }
    if (V::isDottedValue(m_duration))
    {
        G::drawDottedNote(m_canvas, QPointF(m_x + m_overlap + kDotShiftX, m_rowTop + m_yHead - kDotShiftY),
                          m_note.step, m_colour);
    }
}

// Finds three neighbours within the beat, skipping items at the note's own position: m_next is the
// next note, while m_following and m_preceding may also be rests. For a note, a rest and a note,
// the first has the rest as m_following and the last as m_next. A negative m_next sends draw to
// the flags instead of the beams.
void SheetMusicNotes::ItemDrawing::findNeighbours()
{
    m_triplets = m_owner.inTripletSection(m_note.item->midi->timestamp);
    for (int k = m_index + 1; k < m_count; ++k)
    {
        const Note& other = noteAt(k);
        if (other.isNote() && other.beat() == m_beat && other.position() != m_position)
        {
            m_next = k;
            break;
        }
    }
    // In a triplet section a rest between breaks the beam, but for triplet eighths.
    if (m_next >= 0 && m_triplets && r2(kTripletEighthsPerWhole * m_duration) != 1.0)
    {
        for (int k = m_index + 1; k < m_next; ++k)
        {
            if (!noteAt(k).isNote())
            {
                m_next = -1;
                break;
            }
        }
    }
    for (int k = m_index + 1; k < m_count && m_following < 0; ++k)
    {
        if (noteAt(k).beat() == m_beat && noteAt(k).position() != m_position)
        {
            m_following = k;
        }
    }
    for (int k = m_index - 1; k >= 0 && m_preceding < 0; --k)
    {
        if (noteAt(k).beat() == m_beat && noteAt(k).position() != m_position)
        {
            m_preceding = k;
        }
    }
}

// A beat whose first item has a triplet value is a triplet beat.
void SheetMusicNotes::ItemDrawing::recordBeatTriplet()
{
    // The listIndex is the place in the whole item list, so the lowest one marks the beat's first
    // item. Only that item sets the flag; later notes of the beat read it below.
    if (m_inRange && V::isTripletValue(m_duration))
    {
        int first = m_note.listIndex;
        for (const Note& other : m_notes)
        {
            if (other.beat() == m_beat)
            {
                first = std::min(first, other.listIndex);
            }
        }
        if (first == m_note.listIndex)
        {
            m_state.beatTriplet[beatSlot()] = true;
        }
    }
    m_beatTriplet = m_inRange && m_state.beatTriplet[beatSlot()];
}

// The stem reaches the beam line, or a stem's length above the chord.
void SheetMusicNotes::ItemDrawing::drawStem()
{
    // The deepest beam level still marked decides the depth, so the third is tested before the
    // second.
    const double beamDepth = m_state.thirdBeamBeat    ? kThirdBeamDepth
                             : m_state.secondBeamBeat ? kSecondBeamDepth
                                                      : 0.0;
    // With y downward, std::max picks the lower point, so a stem never rises above the beam line.
    // Without an open beam a single note measures from its own height and a chord from its highest
    // note.
    const double stemEnd = m_state.beamOpen     ? kBeamY
                           : m_chord.size() < 2 ? std::max(kBeamY, m_yBottom - kStemLength)
                                                : std::max(kBeamY, m_yTop - kStemLength);
    const bool cross = isCross(m_note.item->midi->note);
    G::drawStems(m_canvas, m_colour, m_extendUp, QPointF(m_xStem, m_rowTop + kStemTopY), beamDepth, m_yTop,
                 cross ? m_yHead - kStemOverlap : m_yHead, stemEnd - kStemOverlap);
    // Set by drawFlags. The beam closes only now because stemEnd above still had to see it open.
    if (m_groupEnd)
    {
        m_state.beamOpen = false;
    }
}

// The beat's last note closes its beams.
void SheetMusicNotes::ItemDrawing::closeBeatBeams()
{
    if (!m_beatNotes.empty() && m_beatNotes.back() == m_index)
    {
        // Cleared after drawStem, which reads the second and third markers for its beam depth.
        m_state.beamBeat.reset();
        m_state.secondBeamBeat.reset();
        m_state.thirdBeamBeat.reset();
    }
}

// Each call builds a new ItemDrawing, so only the BarState and the owner carry anything on to the
// next item.
void SheetMusicNotes::drawItem(QPainter& canvas, const SheetMusicBarContext& bar,
                               const std::vector<Note>& notes, int i, BarState& state)
{
    ItemDrawing(*this, canvas, bar, notes, i, state).draw();
}

} // namespace kadenzo
