/*
 * Draws the flags and beams of one item and leaves notes in the bar's state for the items after
 * it. drawBeams() opens the beat's beam and draws the primary, second and third levels towards the
 * next note; drawFlags() closes the beat. The state's beam beats say which levels already reach
 * the current beat, so that a later item does not flag or stub them again. That makes the result
 * depend on the bar's items being handled in order with one shared state. The triplet and
 * half-beat counts gathered on the way are kept there too.
 */
#include "utils/painters/sheet_music_beams.h"

#include "utils/painters/sheet_music_glyphs.h"
#include "utils/painters/sheet_music_staff.h"
#include "utils/painters/sheet_music_values.h"

#include <QPainter>

#include <algorithm>

namespace kadenzo
{

namespace G = SheetMusicGlyphs;
namespace V = SheetMusicValues;
using namespace SheetMusicStaff;

SheetMusicBeams::SheetMusicBeams(QPainter& canvas, SheetMusicNotes::BarState& state,
                                 SheetMusicItemPlace& item)
    : m_canvas(canvas), m_state(state), m_item(item)
{
}

// The beat's last note: flags on a flagged value, or the open beam's stubs.
void SheetMusicBeams::drawFlags()
{
    // An unflagged value leaves here, before groupEnd is set.
    if (!V::isFlagValue(m_item.duration))
    {
        return;
    }
    bridgeRestToNextNote();
    // A flag is drawn only when no beam covers the beat, and by the chord's bottom note alone, so
    // that a chord gets one flag.
    if (m_state.beamBeat != m_item.beat && !m_state.beamOpen && m_item.bottom)
    {
        G::drawNoteFlag(m_canvas, QPointF(m_item.xStem, m_item.rowTop - kFlagY), m_item.colour,
                        std::max(kBeamY, m_item.yTop));
        // Recorded on the item, not drawn here.
        m_item.extendUp = m_item.yTop < kMiddleLineY;
    }
    // secondBeamBeat equals this beat when an earlier note's second beam was already settled for
    // it; then nothing is added on this level. The third level works the same way.
    if (V::isSixteenthLevel(m_item.duration) && m_state.secondBeamBeat != m_item.beat)
    {
        drawLowerFlagOrStub(kSecondBeamY, kSecondFlagY);
    }
    if (V::isThirtySecondLevel(m_item.duration) && m_state.thirdBeamBeat != m_item.beat)
    {
        drawLowerFlagOrStub(kThirdBeamY, kThirdFlagY);
    }
    m_item.groupEnd = true;
}

// A short rest right after the note, followed in the beat by another short
// value, is bridged by two beams.
void SheetMusicBeams::bridgeRestToNextNote()
{
    // Passes a triplet sixteenth, or a value that goes evenly into a sixteenth.
    const auto bridgeValue = [](double v)
    { return r4(kTripletSixteenthsPerWhole * v) == 1.0 || V::mod(kSixteenthNote, v) == 0.0; };
    for (int k = m_item.index; k < m_item.count; ++k)
    {
        const Note& rest = m_item.noteAt(k);
        // The rest must start just where this note ends, in the same beat.
        if (rest.isNote() || rest.beat() != m_item.beat ||
            !near(rest.position(), m_item.position + m_item.duration))
        {
            continue;
        }
        if (bridgeValue(rest.duration()))
        {
            for (int n = k; n < m_item.count; ++n)
            {
                const Note& after = m_item.noteAt(n);
                if (after.isNote() && after.beat() == m_item.beat)
                {
                    if (bridgeValue(after.duration()))
                    {
                        G::drawBeam(m_canvas, QPointF(m_item.x + kBridgeStartX, m_item.rowTop + kSecondBeamY),
                                    QPointF(m_item.x + kBridgeEndX, m_item.rowTop + kSecondBeamY));
                        G::drawBeam(m_canvas, QPointF(m_item.xBeam, m_item.rowTop + kBeamY),
                                    QPointF(m_item.x + kBridgeEndX, m_item.rowTop + kBeamY));
                    }
                    // Only the first note after the rest counts; if its value is too long, no
                    // bridge is drawn.
                    break;
                }
            }
        }
        break;
    }
}

void SheetMusicBeams::drawLowerFlagOrStub(double beamY, double flagY)
{
    // With the beam open, the level shows as a stub pointing back left from the stem; without one,
    // it is a flag drawn once per chord.
    if (m_state.beamOpen)
    {
        G::drawBeam(m_canvas, QPointF(m_item.xBeam, m_item.rowTop + beamY),
                    QPointF(m_item.x - kBackStubX, m_item.rowTop + beamY));
    }
    else if (m_item.bottom)
    {
        G::drawNoteFlag(m_canvas, QPointF(m_item.x + kLowerFlagX, m_item.rowTop - flagY), m_item.colour,
                        std::max(kBeamY, m_item.yTop));
    }
}

// A note with a next note in its beat opens the beam; the chord's highest
// note draws the beams to that note.
void SheetMusicBeams::drawBeams()
{
    // Set by each note of the chord, before the check for the top one, so the state is right
    // whichever note comes last.
    m_state.beamBeat = m_item.beat;
    m_state.beamOpen = true;
    if (!m_item.top)
    {
        return;
    }
    // beamSpan() and addTripletWeight() both add to the triplet count. They stand after the check
    // for the top note, so a chord is counted once.
    const double span = beamSpan();
    addTripletWeight();
    // denominator / numerator turns a length in whole notes into a share of the bar: 0.125 in 6/8
    // is 1/6 of its width.
    const double beamEndX =
        m_item.x + kSlotWidth * kSlotsPerBar * span * m_item.denominator / m_item.numerator;
    G::drawBeam(m_canvas, QPointF(m_item.xStem - kPrimaryBeamStartTrim, m_item.rowTop + kBeamY),
                QPointF(beamEndX + kPrimaryBeamEndX, m_item.rowTop + kBeamY));
    drawSecondBeam(beamEndX);
    drawThirdBeam(beamEndX);
}

// The note's value, or up to the next note when a rest follows it right
// away (a triplet eighth before such a rest weighs once more).
double SheetMusicBeams::beamSpan()
{
    double span = m_item.duration;
    for (int k = m_item.index + 1; k < m_item.count; ++k)
    {
        if (!near(m_item.noteAt(k).position(), m_item.position + m_item.duration))
        {
            continue;
        }
        if (!m_item.noteAt(k).isNote())
        {
            for (int n = m_item.index + 1; n < m_item.count; ++n)
            {
                if (m_item.noteAt(n).isNote())
                {
                    // A note of 0.0625 at 0, a rest after it and a note at 0.125 give a span of
                    // 0.125, so the beam passes over the rest.
                    span = m_item.noteAt(n).position() - m_item.position;
                    if (m_item.inRange && V::approx(m_item.duration, kTripletEighthsPerWhole))
                    {
                        m_state.tripletCount[m_item.beatSlot()] += 1.0;
                    }
                    break;
                }
            }
        }
        break;
    }
    return span;
}

// A triplet eighth weighs 1 and the shorter triplet values 0.5, so an eighth and two sixteenths
// make 2. inRange guards the index from beatSlot().
void SheetMusicBeams::addTripletWeight()
{
    if (!m_item.inRange)
    {
        return;
    }
    if (V::approx(m_item.duration, kTripletEighthsPerWhole))
    {
        m_state.tripletCount[m_item.beatSlot()] += 1.0;
    }
    if (V::approx(m_item.duration, kTripletSixteenthsPerWhole) ||
        V::approx(m_item.duration, kTripletThirtySecondsPerWhole))
    {
        m_state.tripletCount[m_item.beatSlot()] += 0.5;
    }
}

void SheetMusicBeams::drawSecondBeam(double beamEndX)
{
    if (!V::isSixteenthLevel(m_item.duration))
    {
        // A longer value breaks the second beam, so a shorter one later in the beat starts afresh.
        m_state.secondBeamBeat.reset();
        return;
    }
    if (secondBeamIsStub())
    {
        drawSecondBeamStub();
        return;
    }
    // Each beat slot owns two neighbouring counts, one per half of the beat: slot 3 uses entries 6
    // and 7.
    const int half = kHalfBeatsPerWhole * V::mod(m_item.position, kQuarterNote) >= 1.0 ? 1 : 0;
    if (m_item.inRange)
    {
        // Must come before endSecondBeamAtHalfBeat(), whose test for an even count includes this
        // note.
        ++m_state.halfBeamCount[2 * m_item.beatSlot() + std::size_t(half)];
    }
    const bool shortValue = r4(kTripletSixteenthsPerWhole * m_item.duration) == 1.0 ||
                            r4(kTripletThirtySecondsPerWhole * m_item.duration) == 1.0;
    if (shortValue && endSecondBeamAtHalfBeat())
    {
        return;
    }
    G::drawBeam(m_canvas, QPointF(m_item.xBeam, m_item.rowTop + kSecondBeamY),
                QPointF(beamEndX + kBeamEndX, m_item.rowTop + kSecondBeamY));
    m_state.secondBeamBeat = m_item.beat;
}

// The second beam is a stub when nothing follows in the beat or a longer
// value follows.
bool SheetMusicBeams::secondBeamIsStub() const
{
    // Despite its name, this forces a stub: it is one more alternative in the result below.
    const bool exempt = !m_item.triplets && m_item.beatTriplet &&
                        near(m_item.position, 1.0 / kTripletEighthsPerWhole) &&
                        near(m_item.duration, 1.0 / kTripletSixteenthsPerWhole);
    const Note* followingNote = m_item.following >= 0 ? &m_item.noteAt(m_item.following) : nullptr;
    // Read before the test for a following note, so `next` must be a valid index whenever this is
    // called.
    const double nextDuration = m_item.noteAt(m_item.next).duration();
    // Being shorter than the following note is not enough: the next value must also exceed a
    // sixteenth, or this note be a triplet sixteenth.
    return !followingNote ||
           (m_item.duration < followingNote->duration() - kDurationTolerance &&
            (nextDuration > kSixteenthNote || r4(kTripletSixteenthsPerWhole * m_item.duration) == 1.0)) ||
           exempt;
}

// A stub points right at the start of a beat part or after a rest, else left.
void SheetMusicBeams::drawSecondBeamStub()
{
    // When the previous note's second beam already reaches this one, a stub would only repeat it.
    if (m_state.secondBeamBeat != m_item.beat)
    {
        const bool right = (m_item.triplets && V::mod(m_item.position, kQuarterNote) == 0.0) ||
                           (!m_item.triplets && V::mod(m_item.position, kEighthNote) == 0.0) ||
                           m_item.preceding < 0 || !m_item.noteAt(m_item.preceding).isNote();
        const double stubEnd = right ? kRightStubX : kLeftStubX;
        G::drawBeam(m_canvas, QPointF(m_item.xBeam, m_item.rowTop + kSecondBeamY),
                    QPointF(m_item.x + stubEnd - kStubTrim, m_item.rowTop + kSecondBeamY));
    }
    // The second level stops at this note, so the next short note in the beat has to draw its own
    // stub or flag.
    m_state.secondBeamBeat.reset();
}

// Short values end the second beam at the half beat (outside triplets) or
// leave the beat's many short notes to their half beats (inside); true
// when the beam ends here.
bool SheetMusicBeams::endSecondBeamAtHalfBeat()
{
    if (!m_item.triplets)
    {
        // With an eighth of 1/8, a 1/24 note at 1/12 ends on the boundary and stops the beam,
        // while one at 1/24 ends at 1/12 and lets it go on.
        if (V::mod(m_item.position + m_item.duration, kEighthNote) != 0.0)
        {
            return false;
        }
        const double beatStart =
            m_item.beatNotes.empty() ? 0.0 : m_item.noteAt(m_item.beatNotes.front()).position();
        if (beatStart != 0.0 && beatStart == m_item.position)
        {
            G::drawBeam(m_canvas, QPointF(m_item.xBeam, m_item.rowTop + kSecondBeamY),
                        QPointF(m_item.x + kHalfBeatStubX, m_item.rowTop + kSecondBeamY));
        }
        // Marked as done though no full beam was drawn, which keeps drawFlags() from adding a
        // second flag or stub in this beat.
        m_state.secondBeamBeat = m_item.beat;
        return true;
    }
    const auto shortNotes = std::count_if(
        m_item.beatNotes.begin(), m_item.beatNotes.end(),
        [this](int k)
        { return m_item.noteAt(k).duration() < 1.0 / kTripletSixteenthsPerWhole + kShortValueTolerance; });
    const bool tripletLength = r2(kTripletQuartersPerWhole * m_item.duration) == 1.0 ||
                               r2(kTripletEighthsPerWhole * m_item.duration) == 1.0 ||
                               r2(kTripletSixteenthsPerWhole * m_item.duration) == 1.0;
    const int halves = m_item.inRange ? m_state.halfBeamCount[2 * m_item.beatSlot()] +
                                            m_state.halfBeamCount[2 * m_item.beatSlot() + 1]
                                      : 0;
    // Of four short notes in one beat, the first makes the count 1 and goes on to draw its beam;
    // the second makes it 2 and ends here. Out of range the count is 0, which passes as even.
    if ((!m_item.beatTriplet || !tripletLength) && halves % 2 == 0 && shortNotes > 3)
    {
        m_state.secondBeamBeat = m_item.beat;
        return true;
    }
    return false;
}

void SheetMusicBeams::drawThirdBeam(double beamEndX)
{
    if (!V::isThirtySecondLevel(m_item.duration))
    {
        return;
    }
    m_state.thirdBeamBeat = m_item.beat;
    // The line is drawn only towards a value that is no longer than this one.
    if (m_item.duration >= m_item.noteAt(m_item.next).duration())
    {
        G::drawBeam(m_canvas, QPointF(m_item.xBeam, m_item.rowTop + kThirdBeamY),
                    QPointF(beamEndX + kBeamEndX, m_item.rowTop + kThirdBeamY));
    }
}

} // namespace kadenzo
