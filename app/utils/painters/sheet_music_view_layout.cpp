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
    return doublePrecision(value, 5);
}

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
        if (ends[i] >= marker->timestamp + 0.1)
        {
            return int(i);
        }
    }
    return -1;
}

double calculateColumnStartOffset(const PlayAlongModel& model, int i, int c, const QList<double>& s)
{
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
        v = s.constLast() + (a - s[i - 1]) * (i + c - s.size() + 1);
    }
    return model.beatsToSeconds(model.secondsToBeats(v) - model.secondsToBeats(a));
}

double doublePrecision(double value, int places)
{
    const double scale = std::pow(10.0, places);
    return std::round(value * scale) / scale;
}

Position position(const PlayAlongModel& model, const Inputs& in)
{
    Position out;
    const int perRow = std::max(1, in.barsPerRow);
    const QList<double>& starts = model.barTimestamps();
    const std::optional<Midi> marker = loopMarker(model);
    const bool guided = model.isGuidedPracticeRunning();

    // 2. The loop's column and the time its first columns take.
    const int k = calculateSelectedBarIndex(model);
    out.loopColumn = ((k % perRow) + perRow) % perRow;
    double columnOffset = calculateColumnStartOffset(model, k, out.loopColumn, starts);

    // 3. Position.
    const double source = in.countingIn ? in.songClockPosition : in.time;
    const double u = model.beatsToSeconds(model.secondsToBeats(source) + 0.001);
    out.songTime = u;

    // 4. Normalised time: four beats per bar for every signature.
    out.timeSignatures = removeDuplicateInitialSignatures(model.timeSignatures());
    const QList<TimeSignature>& signatures = out.timeSignatures;
    double normalised = 0.0;
    double normalisedLoop = 0.0;
    std::optional<TimeSignature> inForce;
    std::optional<TimeSignature> loopSignature;
    for (qsizetype i = 0; i < signatures.size(); ++i)
    {
        const TimeSignature& g = signatures[i];
        const TimeSignature* next = i + 1 < signatures.size() ? &signatures[i + 1] : nullptr;
        const double factor = double(g.denominator) / double(std::max<std::int64_t>(1, g.numerator));
        if (g.time < u)
        {
            if (next && u >= next->time)
            {
                normalised += (next->time - g.time) * factor;
                inForce = *next;
            }
            else
            {
                normalised += (u - g.time) * factor;
                inForce = g;
            }
        }
        if (marker && g.time < marker->timestamp)
        {
            if (next && marker->timestamp >= next->time)
            {
                normalisedLoop += (next->time - g.time) * factor;
                loopSignature = *next;
            }
            else
            {
                normalisedLoop += (marker->timestamp - g.time) * factor;
                loopSignature = g;
            }
        }
    }
    out.timeSignature = inForce.value_or(signatures.constFirst());
    if (marker && !loopSignature)
    {
        loopSignature = signatures.constFirst();
    }
    out.position = model.secondsToBeats(normalised);

    // 5. Current bar.
    const auto firstStartAfter = [&starts](double time) -> int
    {
        for (qsizetype i = 0; i < starts.size(); ++i)
        {
            if (r5(starts[i]) > r5(time))
            {
                return int(i);
            }
        }
        return -1;
    };
    const int after = firstStartAfter(u);
    out.currentBarIndex = after < 0 ? -2 : after - 1;

    // 6. Beat phase.
    if (out.currentBarIndex >= 0 && out.currentBarIndex < starts.size())
    {
        const double start = starts[out.currentBarIndex];
        const double end =
            out.currentBarIndex + 1 < starts.size() ? starts[out.currentBarIndex + 1] : in.songLength;
        const int n = int(out.timeSignature.numerator);
        const int beats = std::max(1, out.timeSignature.denominator == 8 ? n / 3 : n);
        const double e = (end - start) / beats;
        std::vector<double> later;
        for (int j = 0; j < beats && later.size() < 2; ++j)
        {
            const double beatStart = start + j * e;
            if (beatStart > u - e)
            {
                later.push_back(beatStart);
            }
        }
        if (later.size() == 1)
        {
            later.push_back(later.front() + e);
        }
        if (later.size() == 2 && e > 0.0)
        {
            out.beatPhase = 2.0 * (u - later.front()) / e - 1.0;
        }
    }

    // 7. Paused or counting in.
    if (in.paused || in.countingIn)
    {
        out.position = doublePrecision(out.position, 4);
    }

    // 8. Loop shift.
    std::optional<double> shiftedLoopStart;
    if (marker && loopSignature)
    {
        columnOffset *=
            double(loopSignature->denominator) / double(std::max<std::int64_t>(1, loopSignature->numerator));
        out.shiftedPosition = out.position - model.secondsToBeats(columnOffset);
        shiftedLoopStart = normalisedLoop - columnOffset;
        if (out.loopColumn > 0)
        {
            const auto barLength = [&starts](qsizetype j)
            {
                if (j + 1 < starts.size())
                {
                    return starts[j + 1] - starts[j];
                }
                return starts.size() >= 2 ? starts.constLast() - starts[starts.size() - 2] : 0.0;
            };
            int found = -1;
            for (qsizetype a = 0; a < starts.size(); ++a)
            {
                double span = 0.0;
                for (qsizetype j = a; j < a + out.loopColumn; ++j)
                {
                    span += barLength(j);
                }
                if (r5(u - span) < r5(starts[a]))
                {
                    found = int(a);
                    break;
                }
            }
            out.currentBarIndex = found < 0 ? -2 : found - 1;
        }
    }

    // 9. Past the loop's end the page rests at the loop's start.
    if (guided && marker &&
        model.secondsToBeats(u) > model.secondsToBeats(marker->timestamp + marker->duration) - 0.001)
    {
        out.pastLoopEnd = true;
        out.position = model.secondsToBeats(normalisedLoop);
        if (shiftedLoopStart)
        {
            out.shiftedPosition = model.secondsToBeats(*shiftedLoopStart);
        }
        int startBar = 0;
        for (qsizetype i = 0; i < starts.size(); ++i)
        {
            if (std::abs(starts[i] - marker->timestamp) < 0.01)
            {
                startBar = int(i);
                break;
            }
        }
        out.currentBarIndex = startBar - out.loopColumn;
    }

    // 10. Target row.
    const auto rowOf = [&]()
    {
        const double value = out.shiftedPosition.value_or(out.position);
        int row = int(std::floor(value / 4.0 / perRow));
        if (out.pastLoopEnd)
        {
            row = std::min(row, in.displayedRow);
        }
        return row;
    };
    out.targetRow = rowOf();
    if (out.targetRow != in.displayedRow)
    {
        out.position = doublePrecision(out.position, 4);
        if (out.shiftedPosition)
        {
            out.shiftedPosition = doublePrecision(*out.shiftedPosition, 4);
        }
        out.targetRow = rowOf();
    }
    return out;
}

double clampDrag(double offset, int targetRow, qsizetype barStartCount, int barsPerRow)
{
    const int perRow = std::max(1, barsPerRow);
    const double lastRow = std::ceil(double(barStartCount - 1) / perRow - 1.0);
    const double low = -targetRow * SheetMusicLayout::kRowHeight;
    const double high = std::max(low, (lastRow - targetRow) * SheetMusicLayout::kRowHeight);
    return std::clamp(offset, low, high);
}

} // namespace kadenzo::SheetMusicViewLayout
