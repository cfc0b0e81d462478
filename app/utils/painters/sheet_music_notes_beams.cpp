#include "utils/painters/sheet_music_notes.h"

#include "utils/painters/sheet_music_glyphs.h"
#include "utils/painters/sheet_music_notes_item.h"
#include "utils/painters/sheet_music_values.h"

#include <QPainter>

#include <algorithm>

// The flags and beams of one item of a bar: the primary beam to the next
// note of the beat, the second and third levels with their stubs, and
// the beams that bridge a short rest.

namespace kadenzo
{

namespace G = SheetMusicGlyphs;
namespace V = SheetMusicValues;
using namespace SheetMusicStaff;

// The beat's last note: flags on a flagged value, or the open beam's stubs.
void SheetMusicNotes::ItemDrawing::drawFlags()
{
    if (!V::isFlagValue(m_duration))
    {
        return;
    }
    bridgeRestToNextNote();
    if (m_state.beamBeat != m_beat && !m_state.beamOpen && m_bottom)
    {
        G::drawNoteFlag(m_canvas, QPointF(m_xStem, m_rowTop - kFlagY), m_colour, std::max(kBeamY, m_yTop));
        m_extendUp = m_yTop < kMiddleLineY;
    }
    if (V::isSixteenthLevel(m_duration) && m_state.secondBeamBeat != m_beat)
    {
        drawLowerFlagOrStub(kSecondBeamY, kSecondFlagY);
    }
    if (V::isThirtySecondLevel(m_duration) && m_state.thirdBeamBeat != m_beat)
    {
        drawLowerFlagOrStub(kThirdBeamY, kThirdFlagY);
    }
    m_groupEnd = true;
}

// A short rest right after the note, followed in the beat by another short
// value, is bridged by two beams.
void SheetMusicNotes::ItemDrawing::bridgeRestToNextNote()
{
    const auto bridgeValue = [](double v)
    { return r4(kTripletSixteenthsPerWhole * v) == 1.0 || V::mod(kSixteenthNote, v) == 0.0; };
    for (int k = m_index; k < m_count; ++k)
    {
        const Note& rest = noteAt(k);
        if (rest.isNote() || rest.beat() != m_beat || !near(rest.position(), m_position + m_duration))
        {
            continue;
        }
        if (bridgeValue(rest.duration()))
        {
            for (int n = k; n < m_count; ++n)
            {
                const Note& after = noteAt(n);
                if (after.isNote() && after.beat() == m_beat)
                {
                    if (bridgeValue(after.duration()))
                    {
                        G::drawBeam(m_canvas, QPointF(m_x + kBridgeStartX, m_rowTop + kSecondBeamY),
                                    QPointF(m_x + kBridgeEndX, m_rowTop + kSecondBeamY));
                        G::drawBeam(m_canvas, QPointF(m_xBeam, m_rowTop + kBeamY),
                                    QPointF(m_x + kBridgeEndX, m_rowTop + kBeamY));
                    }
                    break;
                }
            }
        }
        break;
    }
}

void SheetMusicNotes::ItemDrawing::drawLowerFlagOrStub(double beamY, double flagY)
{
    if (m_state.beamOpen)
    {
        G::drawBeam(m_canvas, QPointF(m_xBeam, m_rowTop + beamY),
                    QPointF(m_x - kBackStubX, m_rowTop + beamY));
    }
    else if (m_bottom)
    {
        G::drawNoteFlag(m_canvas, QPointF(m_x + kLowerFlagX, m_rowTop - flagY), m_colour,
                        std::max(kBeamY, m_yTop));
    }
}

// A note with a next note in its beat opens the beam; the chord's highest
// note draws the beams to that note.
void SheetMusicNotes::ItemDrawing::drawBeams()
{
    m_state.beamBeat = m_beat;
    m_state.beamOpen = true;
    if (!m_top)
    {
        return;
    }
    const double span = beamSpan();
    addTripletWeight();
    const double beamEndX = m_x + kSlotWidth * kSlotsPerBar * span * m_denominator / m_numerator;
    G::drawBeam(m_canvas, QPointF(m_xStem - kPrimaryBeamStartTrim, m_rowTop + kBeamY),
                QPointF(beamEndX + kPrimaryBeamEndX, m_rowTop + kBeamY));
    drawSecondBeam(beamEndX);
    drawThirdBeam(beamEndX);
}

// The note's value, or up to the next note when a rest follows it right
// away (a triplet eighth before such a rest weighs once more).
double SheetMusicNotes::ItemDrawing::beamSpan()
{
    double span = m_duration;
    for (int k = m_index + 1; k < m_count; ++k)
    {
        if (!near(noteAt(k).position(), m_position + m_duration))
        {
            continue;
        }
        if (!noteAt(k).isNote())
        {
            for (int n = m_index + 1; n < m_count; ++n)
            {
                if (noteAt(n).isNote())
                {
                    span = noteAt(n).position() - m_position;
                    if (m_inRange && V::approx(m_duration, kTripletEighthsPerWhole))
                    {
                        m_state.tripletCount[beatSlot()] += 1.0;
                    }
                    break;
                }
            }
        }
        break;
    }
    return span;
}

void SheetMusicNotes::ItemDrawing::addTripletWeight()
{
    if (!m_inRange)
    {
        return;
    }
    if (V::approx(m_duration, kTripletEighthsPerWhole))
    {
        m_state.tripletCount[beatSlot()] += 1.0;
    }
    if (V::approx(m_duration, kTripletSixteenthsPerWhole) ||
        V::approx(m_duration, kTripletThirtySecondsPerWhole))
    {
        m_state.tripletCount[beatSlot()] += 0.5;
    }
}

void SheetMusicNotes::ItemDrawing::drawSecondBeam(double beamEndX)
{
    if (!V::isSixteenthLevel(m_duration))
    {
        m_state.secondBeamBeat.reset();
        return;
    }
    if (secondBeamIsStub())
    {
        drawSecondBeamStub();
        return;
    }
    const int half = kHalfBeatsPerWhole * V::mod(m_position, kQuarterNote) >= 1.0 ? 1 : 0;
    if (m_inRange)
    {
        ++m_state.halfBeamCount[2 * beatSlot() + std::size_t(half)];
    }
    const bool shortValue = r4(kTripletSixteenthsPerWhole * m_duration) == 1.0 ||
                            r4(kTripletThirtySecondsPerWhole * m_duration) == 1.0;
    if (shortValue && endSecondBeamAtHalfBeat())
    {
        return;
    }
    G::drawBeam(m_canvas, QPointF(m_xBeam, m_rowTop + kSecondBeamY),
                QPointF(beamEndX + kBeamEndX, m_rowTop + kSecondBeamY));
    m_state.secondBeamBeat = m_beat;
}

// The second beam is a stub when nothing follows in the beat or a longer
// value follows.
bool SheetMusicNotes::ItemDrawing::secondBeamIsStub() const
{
    const bool exempt = !m_triplets && m_beatTriplet && near(m_position, 1.0 / kTripletEighthsPerWhole) &&
                        near(m_duration, 1.0 / kTripletSixteenthsPerWhole);
    const Note* followingNote = m_following >= 0 ? &noteAt(m_following) : nullptr;
    const double nextDuration = noteAt(m_next).duration();
    return !followingNote ||
           (m_duration < followingNote->duration() - kDurationTolerance &&
            (nextDuration > kSixteenthNote || r4(kTripletSixteenthsPerWhole * m_duration) == 1.0)) ||
           exempt;
}

// A stub points right at the start of a beat part or after a rest, else left.
void SheetMusicNotes::ItemDrawing::drawSecondBeamStub()
{
    if (m_state.secondBeamBeat != m_beat)
    {
        const bool right = (m_triplets && V::mod(m_position, kQuarterNote) == 0.0) ||
                           (!m_triplets && V::mod(m_position, kEighthNote) == 0.0) || m_preceding < 0 ||
                           !noteAt(m_preceding).isNote();
        const double stubEnd = right ? kRightStubX : kLeftStubX;
        G::drawBeam(m_canvas, QPointF(m_xBeam, m_rowTop + kSecondBeamY),
                    QPointF(m_x + stubEnd - kStubTrim, m_rowTop + kSecondBeamY));
    }
    m_state.secondBeamBeat.reset();
}

// Short values end the second beam at the half beat (outside triplets) or
// leave the beat's many short notes to their half beats (inside); true
// when the beam ends here.
bool SheetMusicNotes::ItemDrawing::endSecondBeamAtHalfBeat()
{
    if (!m_triplets)
    {
        if (V::mod(m_position + m_duration, kEighthNote) != 0.0)
        {
            return false;
        }
        const double beatStart = m_beatNotes.empty() ? 0.0 : noteAt(m_beatNotes.front()).position();
        if (beatStart != 0.0 && beatStart == m_position)
        {
            G::drawBeam(m_canvas, QPointF(m_xBeam, m_rowTop + kSecondBeamY),
                        QPointF(m_x + kHalfBeatStubX, m_rowTop + kSecondBeamY));
        }
        m_state.secondBeamBeat = m_beat;
        return true;
    }
    const auto shortNotes = std::count_if(
        m_beatNotes.begin(), m_beatNotes.end(),
        [this](int k)
        { return noteAt(k).duration() < 1.0 / kTripletSixteenthsPerWhole + kShortValueTolerance; });
    const bool tripletLength = r2(kTripletQuartersPerWhole * m_duration) == 1.0 ||
                               r2(kTripletEighthsPerWhole * m_duration) == 1.0 ||
                               r2(kTripletSixteenthsPerWhole * m_duration) == 1.0;
    const int halves =
        m_inRange ? m_state.halfBeamCount[2 * beatSlot()] + m_state.halfBeamCount[2 * beatSlot() + 1] : 0;
    if ((!m_beatTriplet || !tripletLength) && halves % 2 == 0 && shortNotes > 3)
    {
        m_state.secondBeamBeat = m_beat;
        return true;
    }
    return false;
}

void SheetMusicNotes::ItemDrawing::drawThirdBeam(double beamEndX)
{
    if (!V::isThirtySecondLevel(m_duration))
    {
        return;
    }
    m_state.thirdBeamBeat = m_beat;
    if (m_duration >= noteAt(m_next).duration())
    {
        G::drawBeam(m_canvas, QPointF(m_xBeam, m_rowTop + kThirdBeamY),
                    QPointF(beamEndX + kBeamEndX, m_rowTop + kThirdBeamY));
    }
}

} // namespace kadenzo
