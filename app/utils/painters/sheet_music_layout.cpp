/*
 * Computes where the sheet music goes, without painting anything: rows, visible bars, signatures,
 * tempo marks, section labels and the playback cursor. barPass() turns bar times and the scroll
 * into frames, and the functions for signatures, tempos and labels then take such a frame to place
 * their marks. All state comes in as arguments and goes out in results, so a value that must carry
 * over from bar to bar, such as the last labelled bar, has to be passed back in by the caller.
 */
#include "utils/painters/sheet_music_layout.h"

#include <algorithm>
#include <cmath>

namespace kadenzo::SheetMusicLayout
{
namespace
{

constexpr double kNear = 0.01;
// Added to both edges of the loop window, so that a bar ending right at the loop's start falls
// outside it and one ending right at its end falls inside.
constexpr double kLoopSlack = 0.1;
constexpr double kSignatureLead = 0.00001;

// The built-in remainder keeps the sign of the value: -1 % 4 is -1, while a column needs 3.
int positiveMod(int value, int divisor)
{
    const int r = value % divisor;
    return r < 0 ? r + divisor : r;
}

double positiveMod(double value, double divisor)
{
    const double r = std::fmod(value, divisor);
    return r < 0.0 ? r + divisor : r;
}

// A cubic Bézier from (0, 0) to (1, 1) with control points (a, b), (c, d),
// evaluated at x as the standard animation curves do.
double cubic(double a, double b, double c, double d, double x)
{
    if (x <= 0.0)
    {
        return 0.0;
    }
    if (x >= 1.0)
    {
        return 1.0;
    }
    const auto at = [](double p1, double p2, double m)
    { return 3.0 * p1 * (1.0 - m) * (1.0 - m) * m + 3.0 * p2 * (1.0 - m) * m * m + m * m * m; };
    double lo = 0.0;
    double hi = 1.0;
    // Finds the curve parameter by halving, as the curve's x rises steadily with m when both
    // control points lie between 0 and 1. The matching y is then read at that parameter, not at x
    // itself.
    for (int i = 0; i < 60; ++i)
    {
        const double mid = (lo + hi) / 2.0;
        const double estimate = at(a, c, mid);
        if (std::abs(x - estimate) < 0.0001)
        {
            return at(b, d, mid);
        }
        if (estimate < x)
        {
            lo = mid;
        }
        else
        {
            hi = mid;
        }
    }
    return at(b, d, (lo + hi) / 2.0);
}

bool withinNear(double a, double b)
{
    return std::abs(a - b) < kNear;
}

} // namespace

// A larger result is lower on the staff, in steps of a half. Drums may share a place, as 42 and 46
// do, and an unlisted note gets 0.0, the same as 53. SheetMusicItemIndex sorts by these values, so
// changing one also changes the drawing order.
double getNotePosition(std::int64_t note)
{
    switch (note)
    {
    case 36:
        return 3.5;
    case 37:
    case 38:
        return 1.5;
    case 41:
        return 2.5;
    case 42:
    case 46:
        return -0.5;
    case 43:
        return 2.0;
    case 44:
        return 4.5;
    case 45:
        return 1.0;
    case 49:
        return -1.0;
    case 50:
        return 0.5;
    case 52:
        return -2.0;
    case 53:
        return 0.0;
    case 57:
        return -2.5;
    default:
        return 0.0;
    }
}

double trunc(double value)
{
    return std::trunc(value);
}

double scroll(int previousRow, int targetRow, std::optional<double> animationValue, int dragOffset)
{
    // Without an animation the view stays on the previous row. Going from row 2 to row 3 at 0.5
    // gives 2.5 row heights, plus the drag.
    const double change = animationValue ? double(targetRow - previousRow) * *animationValue : 0.0;
    return (double(previousRow) + change) * kRowHeight + double(dragOffset);
}

int rowCount(qsizetype barStartCount, int barsPerRow)
{
    // The last start only closes the last bar, so ten starts make nine bars, and at four to a row
    // (9 + 3) / 4 gives three rows. No start or a single one gives no rows.
    const qsizetype bars = std::max<qsizetype>(0, barStartCount - 1);
    const qsizetype perRow = std::max(1, barsPerRow);
    return int((bars + perRow - 1) / perRow);
}

std::vector<StaffRow> staffRows(qsizetype barStartCount, int barsPerRow, double scroll)
{
    std::vector<StaffRow> rows;
    const int count = rowCount(barStartCount, barsPerRow);
    const int bars = int(std::max<qsizetype>(0, barStartCount - 1));
    const int perRow = std::max(1, barsPerRow);
    for (int k = 0; k < count; ++k)
    {
        int inRow = perRow;
        // Only a last row that is not full is shortened: nine bars at four to a row leave one.
        // With eight the remainder is 0 and the row keeps its full width.
        if (k == count - 1 && bars % perRow != 0)
        {
            inRow = bars % perRow;
        }
        rows.push_back({kStaffTop + kRowHeight * k - trunc(scroll), double(inRow) * kBarWidth + 21.0});
    }
    return rows;
}

std::vector<BarFrame> barPass(const QList<double>& barStarts, int barsPerRow, int loopColumn,
                              const GuidedWindow& guided, double scroll, double height)
{
    // Bar i runs from ends[i - 1] to ends[i], with the first from 0. Starts of 0, 2 and 4 leave
    // ends 2 and 4, which are the bars 0 to 2 and 2 to 4.
    std::vector<double> ends;
    for (const double start : barStarts)
    {
        if (start > 0.0)
        {
            ends.push_back(start);
        }
    }
    const int perRow = std::max(1, barsPerRow);
    const bool window = guided.running && guided.loopMarker.has_value();
    const double t0 = window ? guided.loopMarker->timestamp : 0.0;
    const double dl = window ? guided.loopMarker->duration : 0.0;
    // The loop's first bar: the first whose end reaches the loop start.
    int loopFirstBar = 0;
    if (window)
    {
        for (std::size_t i = 0; i < ends.size(); ++i)
        {
            if (ends[i] >= t0 + kLoopSlack)
            {
                loopFirstBar = int(i);
                break;
            }
        }
    }

    std::vector<BarFrame> frames;
    double barCursor = 0.0;
    int rowCounter = 0;
    double rowTop = -trunc(scroll);
    double rowShift = 0.0;
    std::optional<int> firstWindowBar;
    // barCursor keeps growing across rows, and rowShift takes off the width of the rows already
    // passed. At four bars to a row, bar 4 has its cursor at four widths and a shift of four
    // widths, so it starts at the left again.
    const auto nextRow = [&]()
    {
        ++rowCounter;
        rowTop = trunc(kRowHeight * rowCounter - scroll);
        rowShift = trunc(double(rowCounter) * kBarWidth * perRow);
    };

    for (std::size_t i = 0; i < ends.size(); ++i)
    {
        const int b = int(i);
        const double e = ends[i];
        const double s = i == 0 ? 0.0 : ends[i - 1];
        bool repeat = false;
        if (window)
        {
            if (b < loopColumn)
            {
                continue;
            }
            // Take a loop from 4 lasting 4, with bars of 2 seconds. Ends 6 and 8 lie between 4.1
            // and 8.1 and are in the window; the end at 4 is not. The bar from 8 to 10 starts by
            // 8.1 and becomes the repeat, while the one from 10 to 12 is neither.
            const bool inWindow = t0 + kLoopSlack <= e && e <= t0 + dl + kLoopSlack;
            repeat = e > t0 + dl + kLoopSlack && b >= 1 && t0 + dl + kLoopSlack >= s;
            if (!inWindow && !repeat)
            {
                barCursor += kBarWidth;
                if (b % perRow == perRow - 1)
                {
                    nextRow();
                }
                continue;
            }
            // Set before the visibility test, so a repeat is numbered correctly even when the
            // loop's first bar is scrolled out of view.
            if (!firstWindowBar)
            {
                firstWindowBar = b;
            }
        }
        // A row out of view yields no frame, but it must still advance the cursor and the row, or
        // the visible bars after it would be misplaced.
        if (rowTop + kStaffTop + kRowHeight < 0.0 || rowTop + kStaffTop > height + 100.0)
        {
            barCursor += kBarWidth;
            if (positiveMod(b - loopColumn, perRow) == perRow - 1)
            {
                nextRow();
            }
            continue;
        }
        BarFrame frame;
        frame.bar = b;
        frame.origin = barCursor - rowShift;
        frame.rowTop = rowTop;
        frame.start = s;
        frame.end = e;
        frame.last = i + 1 == ends.size();
        frame.repeat = repeat;
        // The repeat bar stands at its own place but shows the items and number of the loop's
        // first bar, previewing the jump back.
        frame.itemsBar = repeat ? loopFirstBar : b;
        frame.number = (repeat && firstWindowBar ? *firstWindowBar : b) + 1;
        if (repeat && firstWindowBar)
        {
            frame.fadeColumn = positiveMod(b - *firstWindowBar, perRow);
            frame.composited = b - *firstWindowBar > perRow;
        }
        frames.push_back(frame);

        barCursor += kBarWidth;
        if (positiveMod(b - loopColumn, perRow) == perRow - 1)
        {
            nextRow();
        }
    }
    return frames;
}

TimeSignature signatureOfBar(const QList<TimeSignature>& signatures, double end)
{
    if (signatures.isEmpty())
    {
        return TimeSignature{0.0, 4, 4};
    }
    TimeSignature inForce = signatures.constFirst();
    for (const TimeSignature& candidate : signatures)
    {
        // The last match wins, so the list must be in time order. A signature at 8 does not apply
        // to a bar ending at 8, since 8 is not below 7.99999, but it does to the next bar. If none
        // matches, the first signature stands.
        if (candidate.time < end - kSignatureLead)
        {
            inForce = candidate;
        }
    }
    return inForce;
}

bool showsTimeSignature(const BarFrame& bar, const TimeSignature& signature, const GuidedWindow& guided)
{
    if (!(bar.bar == 0 || withinNear(signature.time, bar.start)))
    {
        return false;
    }
    if (!guided.running)
    {
        return true;
    }
    if (!guided.loopMarker)
    {
        return false;
    }
    const double t0 = guided.loopMarker->timestamp;
    const double dl = guided.loopMarker->duration;
    // The signature's time is taken one second later before it is tested against the loop: with a
    // loop from 8 lasting 4, signatures from 7 up to but not including 11 are shown.
    return t0 <= signature.time + 1.0 && signature.time + 1.0 < t0 + dl;
}

QList<Midi> markersInTimeOrder(const QList<Midi>& markers)
{
    // Sorting works on a copy, so the caller's list keeps its order. At equal times the lower note
    // comes first.
    QList<Midi> sorted = markers;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Midi& a, const Midi& b)
                     { return a.timestamp != b.timestamp ? a.timestamp < b.timestamp : a.note < b.note; });
    return sorted;
}

std::vector<TempoMark> tempoMarks(const BarFrame& bar, const QList<double>& barStarts,
                                  const QList<Tempo>& tempos, const QList<Midi>& sectionMarkers,
                                  bool guidedRunning, const std::function<double(const Midi&)>& labelWidth)
{
    std::vector<TempoMark> marks;
    if (guidedRunning || bar.bar < 0 || bar.bar >= barStarts.size())
    {
        return marks;
    }
    const double s = barStarts[bar.bar];
    const double e = bar.bar + 1 < barStarts.size() ? barStarts[bar.bar + 1] : s + 1.0;
    // The tolerance is a thousandth of the bar, between a microsecond and a millisecond; a
    // two-second bar gets 0.001. It moves the bar's window slightly earlier, so a tempo rounded to
    // just before the bar line still belongs to the bar it opens.
    const double w = std::clamp(0.001 * (e - s), 0.000001, 0.001);
    double shift = 0.0;
    for (const Midi& marker : sectionMarkers)
    {
        if (withinNear(marker.timestamp, s) || (s <= marker.timestamp && marker.timestamp < e))
        {
            // The marks make room for the first section marker found in this bar, so they do not
            // run into its label.
            shift = labelWidth(marker) + 40.0;
            break;
        }
    }
    std::optional<double> lastBpm;
    for (const Tempo& tempo : tempos)
    {
        // A bar of zero length lets no tempo through, so the division by e - s below is not
        // reached with a zero divisor.
        if (!(s - w <= tempo.time && tempo.time < e - w))
        {
            continue;
        }
        // The comparison is with the last mark drawn in this bar, not the last tempo seen: after
        // 120, 120.4 is dropped but 120.8 is drawn.
        if (lastBpm && std::abs(tempo.bpm - *lastBpm) < 0.5)
        {
            continue;
        }
        double f = std::abs(tempo.time - s) < w ? 0.0 : (tempo.time - s) / (e - s);
        f = std::clamp(f, 0.0, 0.999999);
        marks.push_back(
            {bar.origin + 55.0 + kItemAreaWidth * f - 26.0 + shift, bar.rowTop + 29.0, tempo.bpm});
        lastBpm = tempo.bpm;
    }
    return marks;
}

SectionLabels sectionLabels(const QList<Midi>& markers, std::optional<int> lastLabelledBar,
                            const BarFrame& bar, bool guidedRunning)
{
    SectionLabels result;
    result.lastLabelledBar = lastLabelledBar;
    double x = bar.origin + 25.0;
    const double y = bar.rowTop;
    const double s = bar.start;
    const double e = bar.end;
    for (const Midi& marker : markers)
    {
        const double t = marker.timestamp;
        const bool rit = marker.note == 29;
        if ((s <= t && t < s + 1.0) || withinNear(t, s))
        {
            // Once a section label has been placed in this bar, each further label moves 100
            // pixels to the right. A marker with note 29 is labelled too but does not claim the
            // bar, so it pushes nothing aside by itself.
            if (result.lastLabelledBar == bar.bar)
            {
                x += 100.0;
            }
            if (!rit)
            {
                result.lastLabelledBar = bar.bar;
            }
            result.labels.push_back({marker, x, y, !rit, !guidedRunning});
        }
        if (((e <= t && t < e + 1.0) || withinNear(t, e)) && !rit && !guidedRunning)
        {
            result.nextSectionLine = true;
        }
    }
    return result;
}

double easeInOut(double t)
{
    return cubic(0.42, 0.0, 0.58, 1.0, t);
}

double easeIn(double t)
{
    return cubic(0.42, 0.0, 1.0, 1.0, t);
}

double easeInSine(double t)
{
    return cubic(0.47, 0.0, 0.745, 0.715, t);
}

double easeInExpo(double t)
{
    return cubic(0.95, 0.05, 0.795, 0.035, t);
}

Cursor cursor(const CursorInputs& in, double rowTop0, double scroll)
{
    const int perRow = std::max(1, in.barsPerRow);
    const bool lastInRow = !in.guidedRunning && positiveMod(in.currentBarIndex, perRow) == perRow - 1;
    const bool backwards = in.targetRow < in.previousRow;
    const int column = positiveMod(in.currentBarIndex, perRow);

    const double bpm = in.bpm;
    // The tempo cancels out, leaving position / 4 minus the bar index, the fraction of the bar
    // already played. Position 18 in bar 4 gives 4.5 - 4 = 0.5.
    const double f =
        (in.position / bpm * 60.0 - 60.0 / bpm * 4.0 * double(in.currentBarIndex)) / 60.0 * bpm / 4.0;
    const double n = double(in.timeSignature.numerator);
    const double d = double(in.timeSignature.denominator);
    // The last sixteenth of the bar begins here: 0.9375 in 4/4 and about 0.917 in 3/4. From there
    // v runs from 0 to 1 and carries the cursor over the gap to the next bar; in 4/4 a fraction of
    // 0.96875 gives 0.5.
    const double threshold = (n / d - 0.0625) / n * d;
    const double v = f >= threshold ? std::clamp((f - threshold) / (0.0625 / n * d), 0.0, 1.0) : 0.0;

    Cursor c;
    c.opacity = lastInRow && !backwards && v < 0.5 ? 1.0 - v : 1.0;
    if (backwards && column == 0 && in.animationValue)
    {
        rowTop0 -= (1.0 - *in.animationValue) * 300.0;
    }
    // At the end of a bar the eased step is one full column, which is what the column term adds
    // once the next bar begins, so the cursor does not jump within a row.
    c.x = positiveMod(in.position / 4.0, double(perRow)) * kItemAreaWidth + kLeftMargin + kItemArea +
          double(column) * kCursorColumnStep + easeInOut(v) * kCursorColumnStep;
    const double change = in.animationValue ? (1.0 - *in.animationValue) * kRowHeight : 0.0;
    c.y = rowTop0 + 10.0 + scroll + 40.0 + change - double(in.dragOffset);

    double a = 0.0;
    if (in.beatPhase <= 0.0)
    {
        const double phase = std::min(std::abs(in.beatPhase), 1.0);
        const double curved = bpm > 130.0  ? easeIn(phase)
                              : bpm > 90.0 ? easeInSine(phase)
                                           : easeInExpo(phase);
        a = curved * 1.5;
    }
    // At phase 0 or later the stretch is 16 and the cursor is 68 pixels long. At phase -1 the
    // curve gives 1.5 and the stretch is -8, so it grows past both ends to 116.
    const double stretch = (1.0 - a) * 16.0;
    c.top = c.y + stretch;
    c.bottom = c.y + 100.0 - stretch;
    const quint32 base = in.pauseAssist ? kCursorGreen : kCursorBlue;
    // Full opacity gives 0.68 * 255, rounded to 173, which goes into the top byte above the base
    // colour's own 24 bits.
    const int alpha = int(std::lround(c.opacity * 0.68 * 255.0));
    c.colour = (quint32(alpha) << 24) | (base & 0x00FFFFFF);
    return c;
}

} // namespace kadenzo::SheetMusicLayout
