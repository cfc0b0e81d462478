/*
 * Turns the play-along model and the clock into the numbers that place the sheet music: card size,
 * song position, row and drag limits. position() first finds the loop's bar and column, then
 * scales the time by the signatures, finds the bar and beat phase, shifts for the loop and at last
 * picks the row. Each step reads fields of Position that earlier ones have filled, so their order
 * matters. Bar starts and signatures are taken to be in ascending time order.
 */
#include "utils/painters/sheet_music_view_layout.h"

#include "models/state/guided_practice_model.h"
#include "models/state/play_along_model.h"
#include "utils/painters/sheet_music_layout.h"

#include <algorithm>
#include <cmath>

namespace kadenzo::SheetMusicViewLayout
{

namespace
{

double r5(double value)
{
    // Five decimals keep tiny floating-point differences between a bar start and a computed time
    // from moving the position into the neighbouring bar.
    return doublePrecision(value, 5);
}

// A start after 0 is also the end of the bar before it: starts 0, 2, 4 give ends 2, 4, so with a
// first bar at 0, end i closes bar i.
QList<double> barEnds(const QList<double>& starts)
{
    QList<double> ends;
    for (const double t : starts)
    {
        if (t > 0.0)
        {
            ends.append(t);
        }
    }
    return ends;
}

} // namespace

Card card(double availableWidth, bool platformTablet)
{
    Card result;
    // An available width of 1200 leaves l = 1112 and m = 2, hence tablet, scale 1 and two bars in
    // 1116. With l = 1668, m is 3: no longer tablet unless the platform says so, scale capped at 1
    // and three bars a row.
    const double l = availableWidth - 64.0 - 24.0;
    const double m = l / 556.0;
    result.tablet = (m > 1.5 && m <= 2.0) || platformTablet;
    result.scale = result.tablet ? m / 2.0 : std::min(m, 1.0);
    result.barsPerRow = result.tablet ? 2 : std::max(1, int(std::trunc(l / 536.0)));
    result.width = result.barsPerRow * 536.0 + 44.0;
    return result;
}

QList<TimeSignature> removeDuplicateInitialSignatures(const QList<TimeSignature>& signatures)
{
    QList<TimeSignature> result;
    for (qsizetype i = 0; i < signatures.size(); ++i)
    {
        const bool followedAtZero = i + 1 < signatures.size() && signatures[i + 1].time == 0.0;
        if (signatures[i].time == 0.0 && followedAtZero)
        {
            continue;
        }
        result.append(signatures[i]);
    }
    if (result.isEmpty())
    {
        // normaliseTime() and position() read the first entry without a check, so the result must
        // hold at least one.
        result.append(TimeSignature{0.0, 4, 4});
    }
    return result;
}

std::optional<Midi> loopMarker(const PlayAlongModel& model)
{
    const GuidedPracticeModel* guided = model.guidedPracticeModel();
    if (!model.isGuidedPracticeRunning() || !guided || guided->loops().isEmpty())
    {
        return std::nullopt;
    }
    const ChapterLoop& loop = guided->loops().constFirst();
    return model.getMidiLoop(loop.note, loop.velocity);
}

int calculateSelectedBarIndex(const PlayAlongModel& model)
{
    const std::optional<Midi> marker = loopMarker(model);
    if (!marker)
    {
        return 0;
    }
    const QList<double> ends = barEnds(model.barTimestamps());
    for (qsizetype i = 0; i < ends.size(); ++i)
    {
        // The 0.1 s margin passes over the bar that ends just where the loop starts. With ends 2
        // and 4 and a marker at 2.0, end 2 fails against 2.1 and end 4 gives index 1, the bar from
        // 2 to 4.
        if (ends[i] >= marker->timestamp + 0.1)
        {
            return int(i);
        }
    }
    return -1;
}

double calculateColumnStartOffset(const PlayAlongModel& model, int i, int c, const QList<double>& s)
{
    // The index can be -1 when calculateSelectedBarIndex() finds no bar; that and column 0 yield
    // no offset.
    if (s.size() < 2 || c == 0 || i < 0 || i >= s.size())
    {
        return 0.0;
    }
    const double a = s[i];
    double v = 0.0;
    if (i + c < s.size())
    {
        v = s[i + c];
    }
    else
    {
        if (i < 1)
        {
            return 0.0;
        }
        // Past the last start, bars are assumed to be as long as the one before bar i. With starts
        // 0, 2, 4, i = 2 and c = 1, v is 4 + 2 × 1 = 6.
        v = s.constLast() + (a - s[i - 1]) * (i + c - s.size() + 1);
    }
    return model.beatsToSeconds(model.secondsToBeats(v) - model.secondsToBeats(a));
}

// Takes the value first, the reverse of SheetMusicValues::doublePrecision. Swapped arguments would
// still compile, since int and double convert into each other.
double doublePrecision(double value, int places)
{
    const double scale = std::pow(10.0, places);
    return std::round(value * scale) / scale;
}

namespace
{

// The notation counts four beats to a bar whatever the signature.
constexpr double kBeatsPerBar = 4.0;
// A little past the clock's position, so a note right at it counts as reached.
constexpr double kPositionLead = 0.001;
constexpr int kSteadyPlaces = 4;         // the position's places while it stands still
// Differs from -1, which barAt() returns for a time before the first start.
constexpr int kNoBar = -2;               // the position is past every bar start
constexpr double kLoopStartMatch = 0.01; // seconds: a bar that starts the loop

// Seconds up to a time (and up to the loop marker) scaled by each
// signature's beats per bar, with the signatures in force there.
struct NormalisedTime
{
    double position = 0.0;
    double loopStart = 0.0;
    std::optional<TimeSignature> inForce;
    std::optional<TimeSignature> loopSignature;
};

// The signature list must not be empty when there is a marker.
NormalisedTime normaliseTime(const QList<TimeSignature>& signatures, double time,
                             const std::optional<Midi>& marker)
{
    NormalisedTime out;
    for (qsizetype i = 0; i < signatures.size(); ++i)
    {
        const TimeSignature& signature = signatures[i];
        const TimeSignature* next = i + 1 < signatures.size() ? &signatures[i + 1] : nullptr;
        // Stretches or shrinks a bar to four beats: a 3/4 bar of 1.5 s becomes 1.5 × 4/3 = 2 s,
        // four beats of 0.5 s. The lower bound of 1 avoids division by a zero numerator.
        const double factor =
            double(signature.denominator) / double(std::max<std::int64_t>(1, signature.numerator));
        if (signature.time < time)
        {
            if (next && time >= next->time)
            {
                // The whole span counts and the next signature takes over at once. At exactly its
                // start time, its own turn in the loop adds nothing, so it has to be set here.
                out.position += (next->time - signature.time) * factor;
                out.inForce = *next;
            }
            else
            {
                out.position += (time - signature.time) * factor;
                out.inForce = signature;
            }
        }
        if (marker && signature.time < marker->timestamp)
        {
            if (next && marker->timestamp >= next->time)
            {
                out.loopStart += (next->time - signature.time) * factor;
                out.loopSignature = *next;
            }
            else
            {
                out.loopStart += (marker->timestamp - signature.time) * factor;
                out.loopSignature = signature;
            }
        }
    }
    if (marker && !out.loopSignature)
    {
        // A marker at or before the first signature's time, such as 0, passes no test in the loop
        // above.
        out.loopSignature = signatures.constFirst();
    }
    return out;
}

// The bar that holds `time`: the one before the first start after it.
int barAt(const QList<double>& starts, double time)
{
    for (qsizetype i = 0; i < starts.size(); ++i)
    {
        // With starts 0, 2, 4, a time of 2 stops at start 4 and gives bar 1. From the last start
        // on, nothing is later and the result is kNoBar.
        if (r5(starts[i]) > r5(time))
        {
            return int(i) - 1;
        }
    }
    return kNoBar;
}

// -1 at a beat's start to 1 at the next one's, in the current bar.
void measureBeatPhase(Position& out, const QList<double>& starts, double songLength, double time)
{
    if (out.currentBarIndex < 0 || out.currentBarIndex >= starts.size())
    {
        // Covers both -1 and kNoBar; the phase then keeps its default of 1.
        return;
    }
    const double start = starts[out.currentBarIndex];
    const double end = out.currentBarIndex + 1 < starts.size() ? starts[out.currentBarIndex + 1] : songLength;
    const int numerator = int(out.timeSignature.numerator);
    // Compound time counts its dotted beats.
    const int beats = std::max(1, out.timeSignature.denominator == 8 ? numerator / 3 : numerator);
    const double beatLength = (end - start) / beats;
    std::vector<double> later;
    for (int j = 0; j < beats && later.size() < 2; ++j)
    {
        const double beatStart = start + j * beatLength;
        // The first start kept is that of the running beat. With beats of 0.5 s from 0 and a time
        // of 0.6, that is 0.5, and the phase becomes 2 × 0.1 / 0.5 − 1 = −0.6.
        if (beatStart > time - beatLength)
        {
            later.push_back(beatStart);
        }
    }
    if (later.size() == 1)
    {
        // In the bar's last beat only one start is left; the next bar's first beat completes the
        // pair, without which no phase would be set.
        later.push_back(later.front() + beatLength);
    }
    if (later.size() == 2 && beatLength > 0.0)
    {
        out.beatPhase = 2.0 * (time - later.front()) / beatLength - 1.0;
    }
}

// With the loop in a later column, the bar the row starts with is the one
// that many bars before the position.
int barBeforeLoopColumns(const QList<double>& starts, double time, int loopColumn)
{
    const auto barLength = [&starts](qsizetype j)
    {
        if (j + 1 < starts.size())
        {
            return starts[j + 1] - starts[j];
        }
        // The last bar has no following start, so it borrows the length of the bar before it.
        return starts.size() >= 2 ? starts.constLast() - starts[starts.size() - 2] : 0.0;
    };
    for (qsizetype first = 0; first < starts.size(); ++first)
    {
        double span = 0.0;
        for (qsizetype j = first; j < first + loopColumn; ++j)
        {
            span += barLength(j);
        }
        // With starts 0, 2, 4, 6, column 1 and time 4.5, the shifted time 2.5 first falls below
        // start 4, which gives bar 1, one before the current bar 2. A result of -1 means the row
        // starts before the song.
        if (r5(time - span) < r5(starts[first]))
        {
            return int(first) - 1;
        }
    }
    return kNoBar;
}

// The loop's bar shows in its column: the position shifted back by the
// time the columns before it take; returns the shifted loop start.
std::optional<double> shiftForLoop(Position& out, const PlayAlongModel& model, const QList<double>& starts,
                                   const NormalisedTime& normalised, double columnOffset, double time)
{
    // Needs loopSignature to be set, which position() checks before the call.
    const TimeSignature& loopSignature = *normalised.loopSignature;
    columnOffset *=
        double(loopSignature.denominator) / double(std::max<std::int64_t>(1, loopSignature.numerator));
    // The unshifted position stays in place; rowOf() prefers this one. In column 0 the offset is 0
    // and both are equal.
    out.shiftedPosition = out.position - model.secondsToBeats(columnOffset);
    if (out.loopColumn > 0)
    {
        out.currentBarIndex = barBeforeLoopColumns(starts, time, out.loopColumn);
    }
    return normalised.loopStart - columnOffset;
}

// Past the loop's end the page rests at the loop's start.
void restAtLoopStart(Position& out, const PlayAlongModel& model, const QList<double>& starts,
                     const Midi& marker, double normalisedLoopStart, std::optional<double> shiftedLoopStart)
{
    out.pastLoopEnd = true;
    out.position = model.secondsToBeats(normalisedLoopStart);
    if (shiftedLoopStart)
    {
        out.shiftedPosition = model.secondsToBeats(*shiftedLoopStart);
    }
    // Stays 0 when no bar starts within kLoopStartMatch of the marker.
    int startBar = 0;
    for (qsizetype i = 0; i < starts.size(); ++i)
    {
        if (std::abs(starts[i] - marker.timestamp) < kLoopStartMatch)
        {
            startBar = int(i);
            break;
        }
    }
    // Counts from the row's first column as in shiftForLoop(): loop bar 3 in column 1 gives 2. The
    // result can be negative.
    out.currentBarIndex = startBar - out.loopColumn;
}

int rowOf(const Position& out, const Inputs& in, int perRow)
{
    const double value = out.shiftedPosition.value_or(out.position);
    // With two bars a row, 17 beats give 17 / 4 / 2 = 2.125, row 2.
    int row = int(std::floor(value / kBeatsPerBar / perRow));
    if (out.pastLoopEnd)
    {
        // The jump back to the loop's start may turn the page back but not forward.
        row = std::min(row, in.displayedRow);
    }
    return row;
}

// A change of row settles the position to fewer places first.
void chooseTargetRow(Position& out, const Inputs& in, int perRow)
{
    out.targetRow = rowOf(out, in, perRow);
    if (out.targetRow != in.displayedRow)
    {
        // With two bars a row, 7.99999 falls in row 0 while row 1 is displayed; rounded to 8 it
        // gives row 1 again, so the page doesn't flip back.
        out.position = doublePrecision(out.position, kSteadyPlaces);
        if (out.shiftedPosition)
        {
            out.shiftedPosition = doublePrecision(*out.shiftedPosition, kSteadyPlaces);
        }
        out.targetRow = rowOf(out, in, perRow);
    }
}

} // namespace

Position position(const PlayAlongModel& model, const Inputs& in)
{
    Position out;
    const int perRow = std::max(1, in.barsPerRow);
    const QList<double>& starts = model.barTimestamps();
    const std::optional<Midi> marker = loopMarker(model);

    // The loop's column and the time its first columns take.
    const int loopBar = calculateSelectedBarIndex(model);
    // The second modulo lifts a negative remainder into range: bar -1 with two bars a row gives
    // column 1.
    out.loopColumn = ((loopBar % perRow) + perRow) % perRow;
    const double columnOffset = calculateColumnStartOffset(model, loopBar, out.loopColumn, starts);

    const double source = in.countingIn ? in.songClockPosition : in.time;
    const double time = model.beatsToSeconds(model.secondsToBeats(source) + kPositionLead);
    out.songTime = time;

    out.timeSignatures = removeDuplicateInitialSignatures(model.timeSignatures());
    const NormalisedTime normalised = normaliseTime(out.timeSignatures, time, marker);
    // No signature is in force when the time isn't past the first one's; the first then applies.
    out.timeSignature = normalised.inForce.value_or(out.timeSignatures.constFirst());
    out.position = model.secondsToBeats(normalised.position);

    out.currentBarIndex = barAt(starts, time);
    measureBeatPhase(out, starts, in.songLength, time);
    if (in.paused || in.countingIn)
    {
        // Must come before shiftForLoop(), which derives the shifted position from this rounded
        // value.
        out.position = doublePrecision(out.position, kSteadyPlaces);
    }

    std::optional<double> shiftedLoopStart;
    if (marker && normalised.loopSignature)
    {
        shiftedLoopStart = shiftForLoop(out, model, starts, normalised, columnOffset, time);
    }
    if (model.isGuidedPracticeRunning() && marker &&
        model.secondsToBeats(time) >
            model.secondsToBeats(marker->timestamp + marker->duration) - kPositionLead)
    {
        // Overwrites the position, shift and bar set above, so it has to follow shiftForLoop() and
        // precede the choice of row.
        restAtLoopStart(out, model, starts, *marker, normalised.loopStart, shiftedLoopStart);
    }
    chooseTargetRow(out, in, perRow);
    return out;
}

double clampDrag(double offset, int targetRow, qsizetype barStartCount, int barsPerRow)
{
    const int perRow = std::max(1, barsPerRow);
    // The last start only closes the bar before it: 9 starts at two bars a row give ceil(8 / 2 −
    // 1) = 3 as the last row. From target row 1, the drag then runs from one row height up to two
    // down.
    const double lastRow = std::ceil(double(barStartCount - 1) / perRow - 1.0);
    const double low = -targetRow * SheetMusicLayout::kRowHeight;
    // std::clamp needs low ≤ high; with no bar starts the last row would be -1 and break that.
    const double high = std::max(low, (lastRow - targetRow) * SheetMusicLayout::kRowHeight);
    return std::clamp(offset, low, high);
}

} // namespace kadenzo::SheetMusicViewLayout
