/*
 * Snaps the gap after each hit to a written note length and fills what is left with rests. bar()
 * sets up the state of one bar and passes its hits in order to note(), which finds the next
 * distinct position, measures the gap and handles flams. A few gaps are written there directly;
 * the others go to sameBeat() when the gap stays within one beat, or to laterBeat() when it
 * reaches another. Drums struck together share one gap, kept in m_groupEnd, and fill() or the
 * `first` flag keeps their common rests from being written twice.
 */
#include "models/state/sheet_music_quantiser_run.h"

#include <cmath>

namespace kadenzo
{
namespace
{

constexpr double kTolerance = SheetMusicQuantiserRun::kTolerance;
// Two hits closer than a 32nd are one flam.
constexpr double kFlamGap = 0.03125;

// Lengths are fractions of a whole note: a quarter is 0.25, and three eighth triplets of 1/12 fill
// it.
constexpr double kEighth = 0.125;
constexpr double kSixteenth = 0.0625;
constexpr double kEighthTriplet = 1.0 / 12.0;
constexpr double kSixteenthTriplet = 1.0 / 24.0;
constexpr double kQuarterTriplet = 1.0 / 6.0;
constexpr double kDottedSixteenth = 0.09375;
constexpr double kDottedQuarter = 0.375;

bool near(double x, double c)
{
    return c - kTolerance < x && x < c + kTolerance;
}

double positiveMod(double x, double g)
{
    // std::fmod keeps the sign of x, so a negative remainder is lifted into the range from 0 to g.
    const double r = std::fmod(x, g);
    return r < 0.0 ? r + g : r;
}

bool onGrid(double x, double g)
{
    // One-sided: a value just below a grid line has a remainder close to g and fails, so callers
    // that need it add a small nudge first.
    return positiveMod(x, g) < kTolerance;
}

int floorInt(double x)
{
    return int(std::floor(x));
}

} // namespace

SheetMusicQuantiserRun::Signature SheetMusicQuantiserRun::Signature::of(const TimeSignature& source)
{
    Signature s;
    s.numerator = int(source.numerator);
    s.denominator = int(source.denominator);
    // Only these three signatures count as compound; 9/8, for example, sets no flag and follows
    // the quarter-beat rules.
    s.is68 = s.numerator == 6 && s.denominator == 8;
    s.is128 = s.numerator == 12 && s.denominator == 8;
    s.is64 = s.numerator == 6 && s.denominator == 4;
    return s;
}

void SheetMusicQuantiserRun::bar(int index, const std::vector<const Midi*>& notes,
                                 const std::vector<double>& positions, const Signature& signature)
{
    // The vectors are borrowed for this call only, since the caller refills them for the next bar.
    // They must have equal length, with positions ascending. m_flamPosition is deliberately left
    // out of the reset.
    m_bar = index;
    m_sig = signature;
    m_notes = &notes;
    m_positions = &positions;
    m_barFirstItem = items.size();
    m_groupMarker = 0.0;
    m_groupEnd = 0.0;
    m_filledTo = -1.0;
    for (std::size_t h = 0; h < notes.size(); ++h)
    {
        note(h);
    }
}

void SheetMusicQuantiserRun::rest(double duration, double position, int beat, int barIndex)
{
    SheetMusicItem item;
    item.type = SheetMusicType::rest;
    item.duration = duration;
    item.position = position;
    item.bar = barIndex;
    item.beat = beat;
    items.append(item);
}

void SheetMusicQuantiserRun::noteItem(double duration, double position, int beat)
{
    SheetMusicItem item;
    item.type = SheetMusicType::note;
    item.duration = duration;
    item.position = position;
    item.bar = m_bar;
    item.beat = beat;
    item.midi = *m_current;
    item.flam = m_flamPosition.has_value();
    items.append(item);
}

// Whether the rests up to `end` still need writing; marks them written.
bool SheetMusicQuantiserRun::fill(double end)
{
    // Drums struck together ask for the same end, computed the same way, so an exact match means
    // the first of them has already written the rests.
    if (m_filledTo == end)
    {
        return false;
    }
    m_filledTo = end;
    return true;
}

void SheetMusicQuantiserRun::note(std::size_t h)
{
    const std::vector<double>& positions = *m_positions;
    const double p = positions[h];
    const double barLength = m_sig.length();
    m_current = (*m_notes)[h];

    // The next position and the index after it.
    double q = 0.0;
    std::size_t i = positions.size();
    bool found = false;
    for (std::size_t j = h; j < positions.size(); ++j)
    {
        if (positions[j] != p)
        {
            q = positions[j];
            i = j + 1;
            found = true;
            break;
        }
    }
    if (!found)
    {
        const double lastLine = m_sig.denominator == 8 ? 1.5 : 1.0;
        // The last hit lasts to the bar's end: in 4/4, a hit at 0.75 gets q = 1.0 and a gap of
        // 0.25.
        q = (p == barLength || p == lastLine) ? p : barLength;
    }

    // Group and gap.
    if (m_groupMarker == 0.0)
    {
        // Zero means that no group has begun; a first hit at 0.0 leaves it at zero, and the gap
        // below still comes out right.
        m_groupMarker = p;
    }
    bool first = false;
    double g = 0.0;
    if (q > m_groupMarker)
    {
        first = true;
        g = q - m_groupMarker;
        m_groupMarker = q;
    }
    else
    {
        // Another drum at the same position: the marker has already moved to q, so the gap comes
        // from the end the first drum stored.
        g = m_groupEnd - p;
    }

    // The main hit of a flam writes nothing; other drums at the grace
    // note's position are no flam.
    if (m_flamPosition && *m_flamPosition != p)
    {
        // Cleared before returning, or the following hits would be swallowed as main hits too.
        m_flamPosition.reset();
        double v = 0.0;
        for (qsizetype k = items.size() - 1; k >= 0; --k)
        {
            if (items[k].flam)
            {
                v = items[k].position;
                break;
            }
        }
        // Only the drum that the main hit repeats keeps its flag. With notes 38 and 42 at the
        // grace position and a main hit on 38, note 42 becomes a plain note.
        for (qsizetype k = m_barFirstItem; k < items.size(); ++k)
        {
            SheetMusicItem& item = items[k];
            if (std::abs(item.position - v) < kTolerance &&
                (!item.midi || item.midi->note != m_current->note))
            {
                item.flam = false;
            }
        }
        return;
    }
    if (g < kFlamGap)
    {
        // The gap now runs past the main hit to the one after it. Positions 0.25, 0.27 and 0.5
        // give a gap of 0.02, which is replaced by 0.25, so the grace note carries the written
        // length.
        m_flamPosition = p;
        if (i < positions.size())
        {
            q = positions[i];
            g = q - p;
        }
        else
        {
            q = barLength;
            g = barLength - p;
        }
    }
    m_groupEnd = q;

    if (h == 0 && p != 0.0)
    {
        leadingRests(p, q, g);
    }

    int a = 0;
    int e = 0;
    if (m_sig.is68 || m_sig.is128)
    {
        // Beats here are dotted quarters counted from 1, and e = a sends every such gap to
        // sameBeat(). The other signatures, 6/4 included, count quarters from 0: p = 0.25 and q =
        // 0.75 give a = 1 and e = 3.
        a = floorInt(p / kDottedQuarter) + 1;
        e = a;
    }
    else
    {
        a = floorInt(4.0 * p);
        e = std::min(floorInt(4.0 * q), m_sig.numerator);
    }

    // The tolerance stops just short of 5/32: 7/48 + 0.01 is 0.1558, while 5/32 is 0.15625 and
    // goes on to the later rules.
    if (near(g, 7.0 / 48.0))
    {
        noteItem(kEighth, p, a);
        if (fill(p + kEighth))
        {
            rest(g - kEighth, p + kEighth, floorInt(4.0 * (p + kEighth)));
        }
        return;
    }
    // A dotted sixteenth, 0.09375, lies just below this window, which starts at 0.0942.
    if (near(g, 5.0 / 48.0))
    {
        noteItem(kSixteenth, p, a);
        if (fill(p + kSixteenth))
        {
            rest(g - kSixteenth, p + kSixteenth, floorInt(4.0 * (p + kSixteenth)));
        }
        return;
    }
    if (a == e && near(g, kQuarterTriplet))
    {
        noteItem(kEighthTriplet, p, a);
        if (fill(p + kEighthTriplet))
        {
            rest(g - kEighthTriplet, p + kEighthTriplet, floorInt(4.0 * (p + kEighthTriplet)));
        }
        return;
    }
    if (g == 0.0)
    {
        // A hit without a gap borrows the length of the item written last, which may be a rest.
        g = lastDuration();
    }
    if (a == e)
    {
        sameBeat(p, g, a);
    }
    else
    {
        laterBeat(p, q, g, a, e, first);
    }
}

void SheetMusicQuantiserRun::leadingRests(double p, double q, double gap)
{
    // The order of these tests matters: the narrow cases for p near 1/6 must come before the
    // general one, which writes a single rest of length p.
    if (near(p, kQuarterTriplet) && near(q - p, kSixteenthTriplet))
    {
        rest(kEighth, 0.0, 0);
        rest(kSixteenthTriplet, kEighth, 0);
        return;
    }
    if (near(p, kQuarterTriplet) && q <= 0.25)
    {
        rest(kEighthTriplet, 0.0, 0);
        rest(kEighthTriplet, kEighthTriplet, 0);
        return;
    }
    if (near(p, kQuarterTriplet) || near(p, kEighthTriplet) || near(p, kSixteenthTriplet))
    {
        rest(p, 0.0, 0);
        return;
    }
    // Rounding to 7 decimals puts 5/24 at 0.2083333, just under its grid line, so the nudge is
    // needed to recognise it. That p is written as 1/12 + 1/12 + 1/24.
    if (onGrid(p + 0.00001, kSixteenthTriplet) && q < 0.25 && !near(p, kEighth))
    {
        if (m_filledTo != p + gap)
        {
            rest(kEighthTriplet, 0.0, 0);
            rest(kEighthTriplet, kEighthTriplet, 0);
            rest(kSixteenthTriplet, kQuarterTriplet, 0);
            m_filledTo = p + gap;
        }
        return;
    }
    // Greedy, longest value first.
    int k = 0;
    double remaining = p;
    double cursor = 0.0;
    // Each length is tried once: p = 0.625 in 4/4 takes 0.5, then 0.125 at cursor 0.5 with k = 2.
    for (const double length : {0.5, kDottedQuarter, 0.25, kEighth, kSixteenth, 0.03125})
    {
        if (length == kDottedQuarter && !m_sig.compound())
        {
            continue;
        }
        // Triplet remainders are tested before the plain length, or 1/6 would be cut into an
        // eighth and a scrap. For p = 2/3, the half leaves 1/6, written as two triplet rests.
        if (near(remaining, kQuarterTriplet))
        {
            rest(kEighthTriplet, cursor, k);
            rest(kEighthTriplet, cursor + kEighthTriplet, k);
            cursor += kQuarterTriplet;
            remaining -= kQuarterTriplet;
        }
        else if (near(remaining, kEighthTriplet))
        {
            rest(kEighthTriplet, cursor, k);
            cursor += kEighthTriplet;
            remaining -= kEighthTriplet;
        }
        else if (remaining >= length)
        {
            rest(length, cursor, k);
            cursor += length;
            remaining -= length;
            if (length == 0.25)
            {
                k += 1;
            }
            else if (length == 0.5)
            {
                k += 2;
            }
        }
    }
}

void SheetMusicQuantiserRun::sameBeat(double p, double g, int a)
{
    const int d = m_sig.denominator;
    if (m_sig.is128 && g == 0.25)
    {
        noteItem(kEighth, p, a);
        if (fill(p + kEighth))
        {
            rest(kEighth, p + kEighth, a);
        }
        return;
    }
    // The three parts add up to the gap: 1/12 + 1/24 + 1/12 = 5/24.
    if (near(g, 5.0 / 24.0))
    {
        noteItem(kEighthTriplet, p, a);
        if (fill(p + g))
        {
            rest(kSixteenthTriplet, p + kEighthTriplet, a);
            rest(kEighthTriplet, p + kEighth, a);
        }
        return;
    }
    if (near(g, 5.0 / 16.0))
    {
        noteItem(kEighth, p, a);
        if (fill(p + g))
        {
            rest(kEighth, p + kEighth, a);
            rest(kSixteenth, p + 0.25, a);
        }
        return;
    }
    if (near(g, 5.0 / 32.0) || near(g, 7.0 / 32.0))
    {
        // With a denominator of 4 the note is 0.09375, and a gap of 0.15625 leaves a rest of
        // 0.0625.
        noteItem(double(d) * 3.0 / 128.0, p, a);
        if (fill(p + kDottedSixteenth))
        {
            rest(g * double(d) / 4.0 - kDottedSixteenth, p + kDottedSixteenth, a);
        }
        return;
    }
    if (m_sig.is128 || m_sig.is64)
    {
        // A gap longer than a dotted quarter is cut at the next dotted-quarter line: p = 0.25 and
        // g = 0.5 give a note of 0.125, then rests totalling 0.375 from 0.375 on.
        const double length = g <= kDottedQuarter ? g : kDottedQuarter - positiveMod(p, kDottedQuarter);
        noteItem(length, p, a);
        if (fill(p + length))
        {
            compoundRests(g - length, p + length);
        }
        return;
    }
    // A triplet value on the triplet grid keeps its value: the other
    // rows would write the middle note of a triplet as a shorter note
    // and a rest that overlaps the next note.
    const bool triplet =
        (near(g, kEighthTriplet) || near(g, kSixteenthTriplet)) && onGrid(p + 0.00001, kSixteenthTriplet);
    if (near(g, kEighth) || onGrid(p, kSixteenth) || triplet)
    {
        noteItem(g, p, a);
        return;
    }
    // Off the sixteenth grid, the note stops at the next eighth line and the rest makes the pair
    // an eighth: p = 0.03125 gives a note of 0.09375 and a rest of 0.03125.
    const double m = positiveMod(p, kEighth);
    noteItem(kEighth - m, p, a);
    if (fill(p + kEighth - m))
    {
        rest(m, p + kEighth - m, a);
    }
}

void SheetMusicQuantiserRun::compoundRests(double remaining, double x)
{
    for (const double s : {0.5, kDottedQuarter, 0.25, kEighth, kSixteenth})
    {
        if (s <= remaining)
        {
            rest(s, x, floorInt(x / kDottedQuarter) + 1);
            // A half rest stands for two dotted-quarter groups, so it advances by 0.75. In 12/8,
            // 1.125 left at x = 0.375 becomes a half rest there and a dotted quarter at 1.125.
            const double step = s == 0.5 ? 0.75 : s;
            x += step;
            remaining -= step;
        }
    }
}

void SheetMusicQuantiserRun::laterBeat(double p, double q, double g, int a, int e, bool first)
{
    const double d = double(m_sig.denominator);
    const double w = m_sig.compound() ? kDottedQuarter : 0.25;
    const int beats = e - a - 1;
    if (!(m_sig.compound() && g == kDottedQuarter))
    {
        // Keeps only the part up to the end of the note's own beat. In 4/4, p = 0.125 and q =
        // 0.875 have a gap of 0.75 and beats = 2, so g = 0.75 - 0.125 - 0.5 = 0.125.
        g = g - positiveMod(q, 1.0 / d) - double(beats) / d;
    }
    if (g == 0.15625 || g == 0.21875)
    {
        noteItem(kDottedSixteenth, p, a);
        if (fill(p + kDottedSixteenth))
        {
            rest(g - kDottedSixteenth, p + kDottedSixteenth, a);
        }
    }
    else
    {
        noteItem(std::min(w, g), p, a);
    }
    // Other drums at this position stop here, because the first one writes the shared rests below.
    if (!first)
    {
        return;
    }
    int c = a;
    double x = p + g;
    if (beats >= 0)
    {
        // An odd beat is written first so that the remainder splits into pairs: after a quarter on
        // beat 0 of 4/4, beat 1 gets a quarter rest and beats 2 and 3 a half rest.
        if (beats % 2 == 1)
        {
            rest(0.25, x, c + 1);
            c += 1;
            x += 0.25;
        }
        for (int n = beats; n > 1; n -= 2)
        {
            // c is the beat before the pair, so an odd c means the pair starts on an even beat and
            // may be one half rest; otherwise two quarters keep the middle of the bar visible.
            if (c % 2 != 0)
            {
                rest(0.5, x, c + 1);
            }
            else
            {
                rest(0.25, x, c + 1);
                rest(0.25, x + 0.25, c + 2);
            }
            c += 2;
            x += 0.5;
        }
    }
    // What remains is the part of q's own beat before the next hit: q = 0.875 with e = 3 leaves
    // 0.125, written from y = 0.75.
    double r = q - double(e) / 4.0;
    if (r == 0.0)
    {
        return;
    }
    double y = p + g + double(beats) * 0.25;
    if (near(r, kQuarterTriplet))
    {
        rest(kEighthTriplet, y, c + beats + 1);
        y += kEighthTriplet;
        r -= kEighthTriplet;
    }
    // A remainder of 1/6 passes through both tests and becomes two triplet rests.
    if (near(r, kEighthTriplet))
    {
        rest(kEighthTriplet, y, c + beats + 1);
        y += kEighthTriplet;
        r -= kEighthTriplet;
    }
    else
    {
        for (const double length : {0.5, 0.25, kEighth, kSixteenth})
        {
            if (length <= r)
            {
                rest(length, y, c + 1);
                y += length;
                r -= length;
            }
            // Catches a triplet left over after a plain value: r = 5/24 takes an eighth, then
            // 1/12.
            if (near(r, kEighthTriplet))
            {
                rest(kEighthTriplet, y, c + 1);
                y += kEighthTriplet;
                r -= kEighthTriplet;
            }
        }
    }
    // Writes remainders shorter than the listed values, such as 0.03125, and drops those within
    // the tolerance of zero.
    if (!(std::abs(r) < kTolerance))
    {
        rest(r, y, c + 1);
    }
}

} // namespace kadenzo
