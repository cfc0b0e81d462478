#include "utils/painters/sheet_music_notes.h"

#include "models/state/play_along_model.h"
#include "utils/painters/sheet_music_glyphs.h"
#include "utils/painters/sheet_music_painter.h"
#include "utils/painters/sheet_music_values.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kadenzo
{

namespace G = SheetMusicGlyphs;
namespace V = SheetMusicValues;

namespace
{

bool isCross(std::int64_t note)
{
    switch (note)
    {
    case 42:
    case 44:
    case 46:
    case 49:
    case 51:
    case 52:
    case 53:
    case 57:
        return true;
    default:
        return false;
    }
}

double r2(double v)
{
    return V::doublePrecision(2, v);
}

double r4(double v)
{
    return V::doublePrecision(4, v);
}

bool near(double a, double b)
{
    return a > b - 0.01 && a < b + 0.01;
}

} // namespace

// One item of the bar being drawn, with what the passes ask of it often.
struct SheetMusicNotes::Note
{
    const SheetMusicItem* item = nullptr;
    int listIndex = 0; // in the whole item list
    double step = 0.0; // staff step of a note
    bool isNote() const { return item->isNote(); }
    double position() const { return item->position; }
    double duration() const { return item->duration; }
    int beat() const { return item->beat; }
};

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
    m_barsPerRow = std::max(1, in.barsPerRow);
    m_hairpinCount = 0;
    m_hiHatOpen = false;
    m_markers.clear();
    m_tripletSections.clear();
    m_dynamics.clear();
    if (!in.model)
    {
        return;
    }
    const QList<double>& barStarts = in.model->barTimestamps();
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
    if (p < 0 || std::size_t(p) >= m_dynamics.size() || m_dynamics[std::size_t(p)] == Dynamics::normal)
    {
        return;
    }
    if (m_hairpinCount > 0)
    {
        --m_hairpinCount;
        return;
    }
    const Dynamics value = m_dynamics[std::size_t(p)];
    int bars = 1;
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
        notes.push_back(
            Note{&item, index, item.isNote() ? SheetMusicLayout::getNotePosition(item.midi->note) : 0.0});
    }
    BarState state(num);
    for (int i = 0; i < int(notes.size()); ++i)
    {
        drawItem(canvas, bar, notes, i, state);
    }
    for (int beat = 0; beat < num; ++beat)
    {
        drawTuplets(canvas, bar, notes, beat, state);
    }
}

void SheetMusicNotes::drawItem(QPainter& canvas, const SheetMusicBarContext& bar,
                               const std::vector<Note>& notes, int i, BarState& state)
{
    const Note& note = notes[std::size_t(i)];
    const SheetMusicItem& item = *note.item;
    const double d = item.duration;
    const double p = item.position;
    const int b = item.beat;
    const int count = int(notes.size());
    const double num = double(std::max<std::int64_t>(1, bar.signature.numerator));
    const double den = double(bar.signature.denominator);
    // A beat past the bar's numerator is drawn but records nothing.
    const bool inRange = b >= 0 && b < int(num);
    const double B = bar.frame.origin;
    const double R = bar.frame.rowTop;

    // 1. The chord and the beat's notes, highest on the staff first.
    std::vector<int> chord;
    std::vector<int> beatNotes;
    for (int k = 0; k < count; ++k)
    {
        const Note& other = notes[std::size_t(k)];
        if (!other.isNote())
        {
            continue;
        }
        if (other.position() == p)
        {
            chord.push_back(k);
        }
        if (other.beat() == b)
        {
            beatNotes.push_back(k);
        }
    }
    const auto byStep = [&notes](int x, int y)
    { return notes[std::size_t(x)].step < notes[std::size_t(y)].step; };
    std::stable_sort(chord.begin(), chord.end(), byStep);
    std::stable_sort(beatNotes.begin(), beatNotes.end(), byStep);
    const bool top = !chord.empty() && chord.front() == i;
    const auto advance = [&]()
    {
        if (chord.size() <= 1 || top)
        {
            state.xCursor += 24.0 * d * den / num;
        }
    };

    // 2, 3. Place; rests.
    const double x = B + 55.0 + 20.0 * state.xCursor;
    if (!note.isNote())
    {
        if (V::mod(d, 0.5) != 0.0)
        {
            G::drawShortRest(canvas, d, QPointF(x - 5.0, R + 84.0));
        }
        else
        {
            G::drawLongRest(canvas, bar.signature, d, QPointF(x - 30.0, R + 84.0));
        }
        advance();
        return;
    }

    // 4. Heights.
    const Midi& midi = *item.midi;
    const double yHead = 84.0 + 10.0 * note.step;
    const Note& topNote = notes[std::size_t(chord.front())];
    const Note& bottomNote = notes[std::size_t(chord.back())];
    double yTop = yHead;
    double yBottom = yHead;
    if (chord.size() >= 2)
    {
        yTop = 84.0 + 10.0 * topNote.step;
        yBottom = 84.0 + 10.0 * bottomNote.step;
    }
    if (isCross(bottomNote.item->midi->note))
    {
        yBottom -= 5.0;
    }
    const bool bottom = chord.back() == i;

    // 5. Head.
    const QBrush colour =
        bar.painter.calculateGradientShader(midi, bar.colourByJudgement, yHead, bar.painter.now());
    G::drawLedgerLine(canvas, QPointF(x, R), colour, yHead);
    double overlap = 0.0;
    if (top && chord.size() >= 2)
    {
        for (std::size_t k = 0; k + 1 < chord.size(); ++k)
        {
            if (notes[std::size_t(chord[k + 1])].step - notes[std::size_t(chord[k])].step == 0.5)
            {
                overlap += 12.0;
            }
        }
    }
    const QPointF head(x + overlap, R + yHead);
    if (isCross(midi.note))
    {
        G::drawCrossNote(canvas, head, colour);
    }
    else
    {
        SheetMusicPainter::drawOvalNote(canvas, head, colour, false);
    }

    // 6. Marks.
    const QPointF mark(x + overlap, R + 38.0);
    if ((midi.note == 42 || midi.note == 44) && m_hiHatOpen)
    {
        G::drawHiHatPlus(canvas, mark);
        m_hiHatOpen = false;
    }
    if (midi.note == 46 &&
        std::none_of(chord.begin(), chord.end(),
                     [&notes](int k) { return notes[std::size_t(k)].item->midi->note == 42; }))
    {
        G::drawHiHatOval(canvas, mark);
        m_hiHatOpen = true;
    }
    const int barIndex = bar.frame.bar;
    const bool normalBar = barIndex < 0 || std::size_t(barIndex) >= m_dynamics.size() ||
                           m_dynamics[std::size_t(barIndex)] == Dynamics::normal;
    if (midi.velocity == 50 && normalBar)
    {
        G::drawGhostNote(canvas, QPointF(x - 11.5, R + yHead - 7.0), colour);
    }
    if (midi.velocity > 100)
    {
        G::drawAccentedNote2(canvas, mark);
    }
    if (item.flam)
    {
        G::drawFlam(canvas, QPointF(x, R + yHead), colour);
    }
    if (V::isDottedValue(d))
    {
        G::drawDottedNote(canvas, QPointF(x + overlap + 9.0, R + yHead - 2.0), note.step, colour);
    }

    // 7. Neighbours in the beat.
    const bool triplets = inTripletSection(midi.timestamp);
    int next = -1;
    for (int k = i + 1; k < count; ++k)
    {
        const Note& other = notes[std::size_t(k)];
        if (other.isNote() && other.beat() == b && other.position() != p)
        {
            next = k;
            break;
        }
    }
    if (next >= 0 && triplets && r2(12.0 * d) != 1.0)
    {
        for (int k = i + 1; k < next; ++k)
        {
            if (!notes[std::size_t(k)].isNote())
            {
                next = -1;
                break;
            }
        }
    }
    int following = -1;
    for (int k = i + 1; k < count && following < 0; ++k)
    {
        if (notes[std::size_t(k)].beat() == b && notes[std::size_t(k)].position() != p)
        {
            following = k;
        }
    }
    int preceding = -1;
    for (int k = i - 1; k >= 0 && preceding < 0; --k)
    {
        if (notes[std::size_t(k)].beat() == b && notes[std::size_t(k)].position() != p)
        {
            preceding = k;
        }
    }

    // 8. A beat that starts with a triplet value.
    if (inRange && V::isTripletValue(d))
    {
        int first = note.listIndex;
        for (const Note& other : notes)
        {
            if (other.beat() == b)
            {
                first = std::min(first, other.listIndex);
            }
        }
        if (first == note.listIndex)
        {
            state.beatTriplet[std::size_t(b)] = true;
        }
    }
    const bool beatTriplet = inRange && state.beatTriplet[std::size_t(b)];

    // 9 to 11. Flags, or beams to the next note of the beat.
    const double xStem = x + 5.0;
    const double xBeam = x + 4.5;
    bool groupEnd = false;
    bool extendUp = false;
    if (next < 0)
    {
        if (V::isFlagValue(d))
        {
            const auto bridgeValue = [](double v) { return r4(24.0 * v) == 1.0 || V::mod(0.0625, v) == 0.0; };
            for (int k = i; k < count; ++k)
            {
                const Note& rest = notes[std::size_t(k)];
                if (rest.isNote() || rest.beat() != b || !near(rest.position(), p + d))
                {
                    continue;
                }
                if (bridgeValue(rest.duration()))
                {
                    for (int n = k; n < count; ++n)
                    {
                        const Note& after = notes[std::size_t(n)];
                        if (after.isNote() && after.beat() == b)
                        {
                            if (bridgeValue(after.duration()))
                            {
                                G::drawBeam(canvas, QPointF(x + 3.5, R + 60.0), QPointF(x + 55.0, R + 60.0));
                                G::drawBeam(canvas, QPointF(xBeam, R + 54.0), QPointF(x + 55.0, R + 54.0));
                            }
                            break;
                        }
                    }
                }
                break;
            }
            const double yStart = std::max(54.0, yTop);
            if (state.beamBeat != b && !state.beamOpen && bottom)
            {
                G::drawNoteFlag(canvas, QPointF(xStem, R - 29.0), colour, yStart);
                extendUp = yTop < 84.0;
            }
            if (V::isSixteenthLevel(d) && state.secondBeamBeat != b)
            {
                if (state.beamOpen)
                {
                    G::drawBeam(canvas, QPointF(xBeam, R + 60.0), QPointF(x - 5.5, R + 60.0));
                }
                else if (bottom)
                {
                    G::drawNoteFlag(canvas, QPointF(x + 6.0, R - 20.0), colour, yStart);
                }
            }
            if (V::isThirtySecondLevel(d) && state.thirdBeamBeat != b)
            {
                if (state.beamOpen)
                {
                    G::drawBeam(canvas, QPointF(xBeam, R + 66.0), QPointF(x - 5.5, R + 66.0));
                }
                else if (bottom)
                {
                    G::drawNoteFlag(canvas, QPointF(x + 6.0, R - 10.0), colour, yStart);
                }
            }
            groupEnd = true;
        }
    }
    else
    {
        state.beamBeat = b;
        state.beamOpen = true;
        if (top)
        {
            // a. A rest right after the note stretches the beam to the next note.
            double span = d;
            for (int k = i + 1; k < count; ++k)
            {
                if (!near(notes[std::size_t(k)].position(), p + d))
                {
                    continue;
                }
                if (!notes[std::size_t(k)].isNote())
                {
                    for (int n = i + 1; n < count; ++n)
                    {
                        if (notes[std::size_t(n)].isNote())
                        {
                            span = notes[std::size_t(n)].position() - p;
                            if (inRange && V::approx(d, 12.0))
                            {
                                state.tripletCount[std::size_t(b)] += 1.0;
                            }
                            break;
                        }
                    }
                }
                break;
            }
            // b. Triplet weight.
            if (inRange)
            {
                if (V::approx(d, 12.0))
                {
                    state.tripletCount[std::size_t(b)] += 1.0;
                }
                if (V::approx(d, 24.0) || V::approx(d, 48.0))
                {
                    state.tripletCount[std::size_t(b)] += 0.5;
                }
            }
            // c. Primary beam.
            const double x2 = x + 20.0 * 24.0 * span * den / num;
            G::drawBeam(canvas, QPointF(xStem - 0.75, R + 54.0), QPointF(x2 + 5.75, R + 54.0));
            // d. Second level.
            if (!V::isSixteenthLevel(d))
            {
                state.secondBeamBeat.reset();
            }
            else
            {
                const bool exempt = !triplets && beatTriplet && near(p, 1.0 / 12.0) && near(d, 1.0 / 24.0);
                const Note* followingNote = following >= 0 ? &notes[std::size_t(following)] : nullptr;
                const double nextDuration = notes[std::size_t(next)].duration();
                const bool stub = !followingNote ||
                                  (d < followingNote->duration() - 0.0001 &&
                                   (nextDuration > 0.0625 || r4(24.0 * d) == 1.0)) ||
                                  exempt;
                if (stub)
                {
                    if (state.secondBeamBeat != b)
                    {
                        const bool right = (triplets && V::mod(p, 0.25) == 0.0) ||
                                           (!triplets && V::mod(p, 0.125) == 0.0) || preceding < 0 ||
                                           !notes[std::size_t(preceding)].isNote();
                        const double k = right ? 16.0 : -4.0;
                        G::drawBeam(canvas, QPointF(xBeam, R + 60.0), QPointF(x + k - 1.5, R + 60.0));
                    }
                    state.secondBeamBeat.reset();
                }
                else
                {
                    const int h = 8.0 * V::mod(p, 0.25) >= 1.0 ? 1 : 0;
                    if (inRange)
                    {
                        ++state.halfBeamCount[std::size_t(2 * b + h)];
                    }
                    bool full = true;
                    if (r4(24.0 * d) == 1.0 || r4(48.0 * d) == 1.0)
                    {
                        if (!triplets)
                        {
                            const double q =
                                beatNotes.empty() ? 0.0 : notes[std::size_t(beatNotes.front())].position();
                            if (V::mod(p + d, 0.125) == 0.0)
                            {
                                if (q != 0.0 && q == p)
                                {
                                    G::drawBeam(canvas, QPointF(xBeam, R + 60.0),
                                                QPointF(x + 14.5, R + 60.0));
                                }
                                state.secondBeamBeat = b;
                                full = false;
                            }
                        }
                        else
                        {
                            const auto shortNotes =
                                std::count_if(beatNotes.begin(), beatNotes.end(),
                                              [&notes](int k) {
                                                  return notes[std::size_t(k)].duration() < 1.0 / 24.0 + 0.01;
                                              });
                            const bool tripletLength =
                                r2(6.0 * d) == 1.0 || r2(12.0 * d) == 1.0 || r2(24.0 * d) == 1.0;
                            const int halves = inRange ? state.halfBeamCount[std::size_t(2 * b)] +
                                                             state.halfBeamCount[std::size_t(2 * b + 1)]
                                                       : 0;
                            if ((!beatTriplet || !tripletLength) && halves % 2 == 0 && shortNotes > 3)
                            {
                                state.secondBeamBeat = b;
                                full = false;
                            }
                        }
                    }
                    if (full)
                    {
                        G::drawBeam(canvas, QPointF(xBeam, R + 60.0), QPointF(x2 + 5.5, R + 60.0));
                        state.secondBeamBeat = b;
                    }
                }
            }
            // e. Third level.
            if (V::isThirtySecondLevel(d))
            {
                state.thirdBeamBeat = b;
                if (d >= notes[std::size_t(next)].duration())
                {
                    G::drawBeam(canvas, QPointF(xBeam, R + 66.0), QPointF(x2 + 5.5, R + 66.0));
                }
            }
        }
    }

    // 12. Stem.
    const double beamDepth = state.thirdBeamBeat ? 10.0 : state.secondBeamBeat ? 5.0 : 0.0;
    const double stemEnd = state.beamOpen     ? 54.0
                           : chord.size() < 2 ? std::max(54.0, yBottom - 30.0)
                                              : std::max(54.0, yTop - 30.0);
    G::drawStems(canvas, colour, extendUp, QPointF(xStem, R + 5.0), beamDepth, yTop,
                 isCross(midi.note) ? yHead - 4.0 : yHead, stemEnd - 4.0);
    if (groupEnd)
    {
        state.beamOpen = false;
    }

    // 13, 14. Cursor; the beat's last note closes its beams.
    advance();
    if (!beatNotes.empty() && beatNotes.back() == i)
    {
        state.beamBeat.reset();
        state.secondBeamBeat.reset();
        state.thirdBeamBeat.reset();
    }
}

void SheetMusicNotes::drawTuplets(QPainter& canvas, const SheetMusicBarContext& bar,
                                  const std::vector<Note>& notes, int b, const BarState& state) const
{
    const double num = double(std::max<std::int64_t>(1, bar.signature.numerator));
    const double den = double(bar.signature.denominator);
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
    const double f = firstOfBeat ? firstOfBeat->position() + 1.0 / 12.0 : b * 0.25;
    double x0 = B + 60.0 + 24.0 * c * f;

    if ((triplets && state.beatTriplet[beat]) || (!firstHalf && !secondHalf))
    {
        if (!state.beatTriplet[beat])
        {
            return;
        }
        if (state.tripletCount[beat] == 2.5)
        {
            x0 += c / 2.0;
        }
        G::drawTupletText(canvas, QPointF(x0, R + 52.0), allSextuplets ? 6 : 3, 14);
        if (state.tripletCount[beat] < 2.0)
        {
            G::drawTupletBrackets(canvas, QPointF(x0, R + 54.0), -2.0 * c, 0.0, 2.0 * c);
        }
        return;
    }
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
    if (secondHalf &&
        (state.halfBeamCount[2 * beat + 1] < 2 || (!firstHalf && state.halfBeamCount[2 * beat] >= 2)))
    {
        G::drawTupletBrackets(canvas, QPointF(x0, R + 54.0), c, 2.0 * c, 3.0 * c);
    }
}

} // namespace kadenzo
