/*
 * Turns the frame's visible notes into gems and draws the lines that join chords and hi-hat
 * openings to their pedals. drawNotes collects the gems of the current pass, and of the next one
 * when a section loops, and hands them over in one batch. On the way it groups notes by time in
 * m_chords, which drawChordLines reads, so drawNotes has to run first. gemsAlongLanes builds gems
 * for given rows through the same gemOf, so their looks agree with the drawn ones. Rows run from
 * the target row to the far end, one canvas height beyond it, where everything fades.
 */
#include "utils/painters/note_highway_gems.h"

#include "models/classes/drum_notes.h"
#include "utils/painters/note_gem_sprites.h"
#include "utils/painters/note_highway_frame.h"
#include "utils/painters/note_highway_index.h"
#include "utils/painters/note_highway_paint.h"
#include "utils/painters/note_highway_painter.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace kadenzo
{

using namespace NoteHighwayPaint;

namespace
{

// Appends the smaller clockwise arc (on a y-down canvas) from the path's
// current point to `to` with `radius`; a radius too small for the chord is
// grown to half of it.
void arcToPoint(QPainterPath& path, QPointF to, double radius)
{
    const QPointF from = path.currentPosition();
    const QPointF chord = to - from;
    const double d = std::hypot(chord.x(), chord.y());
    if (d <= 0.0)
    {
        return;
    }
    const double r = std::max(radius, d / 2.0);
    // Both possible centres lie on the chord's perpendicular bisector, h from its middle: a chord
    // of 6 with radius 5 gives h = sqrt(25 - 9) = 4. A radius of 1 grows to 3 first, so h is 0 and
    // the arc a half circle.
    const double h = std::sqrt(std::max(0.0, r * r - d * d / 4.0));
    const QPointF mid = (from + to) / 2.0;
    const QPointF normal(-chord.y() / d, chord.x() / d);
    for (const double side : {1.0, -1.0})
    {
        const QPointF c = mid + normal * (h * side);
        const double a0 = std::atan2(from.y() - c.y(), from.x() - c.x());
        const double a1 = std::atan2(to.y() - c.y(), to.x() - c.x());
        double sweep = a1 - a0;
        while (sweep < 0.0)
        {
            sweep += 2.0 * M_PI;
        }
        while (sweep >= 2.0 * M_PI)
        {
            sweep -= 2.0 * M_PI;
        }
        // At most half a turn means the smaller arc; the tolerance keeps rounding from refusing an
        // exact half circle.
        if (sweep <= M_PI + 1e-9)
        {
            // Qt's angles run counter-clockwise on screen.
            path.arcTo(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), -a0 * 180.0 / M_PI, -sweep * 180.0 / M_PI);
            return;
        }
    }
    path.lineTo(to);
}

} // namespace

NoteHighwayGems::NoteHighwayGems(const NoteHighwayPainterInputs& inputs, const NoteHighwayFrame& frame)
    : m_in(inputs), m_frame(frame)
{
}

// The outline is centred on the origin and runs clockwise from the left tip over the top to the
// right tip, then through the bottom point and back. `r` lifts the tips and lowers the top; `p`
// moves the bottom point sideways and makes the two lower arcs unequal. With w = 41 both lower
// radii are 42 / 2.1 = 20 at p = 0, but 17.5 on the right and 23.3 on the left at p = 1.
// arcToPoint may still enlarge a radius.
QPainterPath NoteHighwayGems::createNotePath(double w, double h, double r, double p)
{
    QPainterPath path;
    const QPointF start(-w / 2 - 0.5, -5 * r);
    path.moveTo(start);
    const double r1 = w / 2 - 1 + 8 * r;
    arcToPoint(path, QPointF(0, -h / 2 + 1.6 + r), r1);
    arcToPoint(path, QPointF(w / 2 + 0.5, -5 * r), r1);
    arcToPoint(path, QPointF(4 * p, h / 2 + 2), (w + 1) / ((p + 1) * 0.3 + 1.8));
    arcToPoint(path, start, (w + 1) / (std::fabs(p - 1) * 0.3 + 1.8));
    path.closeSubpath();
    return path;
}

// The first case that applies wins: judged, then an explicit colour, then no note, then the note's
// own colour by velocity. `alpha` affects only the last, so a judged gem looks the same at any
// alpha. gemOf reads the colours back from the first and last gradient stops, so those must stay
// the inner and outer colour.
QBrush NoteHighwayGems::createNotePaint(std::optional<Midi> note, std::optional<QColor> colour, int alpha,
                                        QSizeF size, const NoteHit* judged, std::optional<QColor> fallback)
{
    QColor inner;
    QColor outer;
    if (judged)
    {
        inner = QColor::fromRgba(kJudgedInner);
        outer = QColor::fromRgba(kJudgedOuter);
    }
    else if (colour)
    {
        outer = *colour;
        inner = QColor::fromHslF(colour->hslHueF(), colour->hslSaturationF(), 0.8, colour->alphaF());
    }
    else if (!note)
    {
        inner = Qt::white;
        outer = fallback.value_or(QColor(Qt::transparent));
    }
    else if (note->velocity <= 110)
    {
        inner = Qt::white;
        outer = withAlpha(DrumNotes::colorOf(note->note), alpha);
    }
    else
    {
        inner = QColor::fromRgba(0xFFAAAAAA);
        outer = withAlpha(DrumNotes::hardColorOf(note->note), alpha);
    }
    const double radius = std::min(size.width(), size.height()) / 2.0;
    // The brush is relative to the gem's centre: for a 40 x 20 gem the bright spot is at (-4, 5)
    // and its radius is 10, with the outer colour padding the rest.
    QRadialGradient gradient(QPointF(-0.1 * size.width(), 0.25 * size.height()), radius);
    gradient.setColorAt(0.0, inner);
    gradient.setColorAt(1.0, outer);
    gradient.setSpread(QGradient::PadSpread);
    return QBrush(gradient);
}

// Opaque until the note is within one tail length of the far end, then falling linearly to 0
// there. Half a tail away gives floor(127.5) = 127, and a velocity below 80 halves that to 63.
// Callers pass only rows before the far end, as a row beyond it would give a negative alpha.
int NoteHighwayGems::noteAlpha(double y, double height, std::int64_t velocity)
{
    const double y0 = NoteHighwayPainter::targetRow(height);
    int alpha = int(std::floor(255.0 * std::min((y0 + height - y) / NoteHighwayPainter::tail(height), 1.0)));
    if (velocity < 80)
    {
        alpha /= 2;
    }
    return alpha;
}

void NoteHighwayGems::drawNotes(QPainter& canvas)
{
    const NoteHighwayFrame& f = m_frame;
    if (!m_in.songEvents)
    {
        return;
    }
    const QList<Midi>& events = *m_in.songEvents;
    const auto& playable = f.index->playable();
    // Closed hi-hats among the visible notes hide a pedal at their time.
    QSet<double> closedHiHats;
    // Collected before any gem is made, since a pedal may come before the closed hi-hat at its
    // time. The times must be exactly equal to match.
    for (std::size_t i = f.visible.first; i < f.visible.second; ++i)
    {
        const Midi& note = events.at(playable[i]);
        if (note.note == 42)
        {
            closedHiHats.insert(note.timestamp);
        }
    }
    const bool greyJudged = m_in.mode == PlayAlongMode::performance || m_in.mode == PlayAlongMode::tutorial;
    const int passes = f.section ? 2 : 1;
    const double ratio = f.section && m_in.songBpmAt ? m_in.songBpmAt(f.s0) / m_in.songBpmAt(f.s1) : 1.0;
    QList<NoteGemSprites::Gem> gems;
    for (int pass = 0; pass < passes; ++pass)
    {
        for (std::size_t i = f.visible.first; i < f.visible.second; ++i)
        {
            const Midi& note = events.at(playable[i]);
            if (note.note == 44 && closedHiHats.contains(note.timestamp))
            {
                continue;
            }
            // The second pass places the section's notes after its end, scaled so that they keep
            // their distance in beats. With a section from 10 to 18, 120 beats per minute at its
            // start and 60 at its end, a note at 12 lands at 18 + 2 * 2 = 22: four beats in, as
            // before.
            const double time = pass == 0 ? note.timestamp : f.s1 + (note.timestamp - f.s0) * ratio;
            m_chords[time].append(&note);
            const double noteY = f.y(time);
            // The 0.01 keeps a note that rounding puts just short of the target row.
            if (!(noteY >= f.y0 + f.offset - 0.01 && noteY < f.y0 + f.h))
            {
                continue;
            }
            const int alpha = noteAlpha(noteY, f.h, note.velocity);
            // Hits are looked up by the note's own timestamp, so all notes at that time turn grey
            // together, on both passes.
            const NoteHit* judged = greyJudged ? f.completedByTime.value(note.timestamp, nullptr) : nullptr;
            const std::int64_t lane = DrumNotes::laneOf(note.note);
            gems.append(
                gemOf(note, f.x0 + kLaneWidth * lane + kLaneWidth / 2, noteY, alpha, lane, judged, f.h));
        }
    }
    NoteGemSprites::draw(canvas, gems);
}

// Gives, for each row within the highway, one gem per look in the song, plus a grey one per lane
// where judged notes can appear ahead. Rows outside are skipped, and the looks come from all
// playable notes, not just the visible ones.
QList<NoteGemSprites::Gem> NoteHighwayGems::gemsAlongLanes(const QList<double>& rows) const
{
    const NoteHighwayFrame& f = m_frame;
    QList<NoteGemSprites::Gem> gems;
    if (!m_in.songEvents)
    {
        return gems;
    }
    // One note for each look: its drum and its strength (the alpha halves
    // below 80, the shadow starts at 80, the colour hardens above 110).
    const QList<Midi>& events = *m_in.songEvents;
    QMap<std::tuple<std::int64_t, int>, const Midi*> looks;
    for (const int i : f.index->playable())
    {
        const Midi& note = events.at(i);
        const int strength = note.velocity < 80 ? 0 : note.velocity <= 110 ? 1 : 2;
        // A later note replaces an earlier one with the same key; either will do, because gemOf
        // takes nothing else from the note.
        looks.insert({note.note, strength}, &note);
    }
    // A judged note's grey look is its lane's alone. A note greys once its
    // hit's effect has finished, after it has passed the target row: only
    // a looped section's next pass shows grey notes ahead.
    const bool greyJudged =
        f.section && (m_in.mode == PlayAlongMode::performance || m_in.mode == PlayAlongMode::tutorial);
    QSet<std::int64_t> greyLanes;
    for (const Midi* note : std::as_const(looks))
    {
        if (greyJudged)
        {
            greyLanes.insert(DrumNotes::laneOf(note->note));
        }
    }
    // A look is worked out once for each alpha it takes down the lane.
    const NoteHit judged;
    std::map<std::tuple<const Midi*, std::int64_t, int>, NoteGemSprites::Look> known;
    const auto add = [&](const Midi& note, std::int64_t lane, double y, int alpha, const NoteHit* grey)
    {
        const double x = f.x0 + kLaneWidth * lane + kLaneWidth / 2;
        // Grey looks drop the note from the key because their colours are fixed and they cast no
        // shadow. On a repeat only the anchor and the row's ratio are worked out anew, in the same
        // way as in gemOf.
        const auto key = std::make_tuple(grey ? nullptr : &note, lane, alpha);
        const auto found = known.find(key);
        if (found != known.end())
        {
            gems.append(NoteGemSprites::Gem{gemAnchor(x, y, f.h), y / f.h, found->second});
            return;
        }
        gems.append(gemOf(note, x, y, alpha, lane, grey, f.h));
        known.emplace(key, gems.constLast().look);
    };
    for (const double y : rows)
    {
        if (!(y >= f.y0 && y < f.y0 + f.h))
        {
            continue;
        }
        for (const Midi* note : std::as_const(looks))
        {
            add(*note, DrumNotes::laneOf(note->note), y, noteAlpha(y, f.h, note->velocity), nullptr);
        }
        for (const std::int64_t lane : std::as_const(greyLanes))
        {
            // Note and alpha do not matter to a grey look, so the first note serves every lane;
            // `judged` counts only by not being null.
            add(*looks.first(), lane, y, 255, &judged);
        }
    }
    return gems;
}

NoteGemSprites::Gem NoteHighwayGems::gemOf(const Midi& note, double centreX, double noteY, int alpha,
                                           std::int64_t lane, const NoteHit* judged, double height)
{
    const double r = noteY / height;
    // Fading out at the far end a gem's alpha changes every pixel: kept in
    // steps of 8 there, its images are shared (within 4 levels).
    if (alpha != 255 && alpha != 127)
    {
        // For example 201 and 206 both become 25 * 8 + 4 = 204. Full strength, 255, and its half,
        // 127, stay exact.
        alpha = std::min(255, alpha / 8 * 8 + 4);
    }
    const QBrush paint =
        createNotePaint(note, std::nullopt, alpha, QSizeF(kGemWidth, kGemHeight), judged, std::nullopt);
    const QGradientStops stops = paint.gradient()->stops();
    NoteGemSprites::Look look;
    look.inner = stops.constFirst().second.rgba();
    look.outer = stops.constLast().second.rgba();
    look.shadowAlpha = note.velocity >= 80 && !judged ? alpha : 0;
    look.lane = int(lane);
    return NoteGemSprites::Gem{gemAnchor(centreX, noteY, height), r, look};
}

QPointF NoteHighwayGems::gemAnchor(double centreX, double noteY, double height)
{
    return QPointF(centreX, noteY + 0.5 - noteY / height);
}

// The inverse of gemAnchor, so the two must change together: at height 400 row 100 is anchored at
// 100.25, and 99.75 / 0.9975 gives 100 again. The height must not be 0 or 1.
double NoteHighwayGems::rowOfAnchor(double anchorY, double height)
{
    return (anchorY - 0.5) / (1.0 - 1.0 / height);
}

// Joins the notes of each time in m_chords, sorted by lane, with a line between each neighbouring
// pair: three notes give two lines. Lines turn grey in performance mode only, while drawNotes
// greys gems in tutorial mode as well.
void NoteHighwayGems::drawChordLines(QPainter& canvas) const
{
    const NoteHighwayFrame& f = m_frame;
    const bool greyJudged = m_in.mode == PlayAlongMode::performance;
    for (auto it = m_chords.cbegin(); it != m_chords.cend(); ++it)
    {
        if (it.value().size() < 2)
        {
            continue;
        }
        const double chordY = f.y(it.key());
        if (!(chordY >= f.y0 + f.offset - 0.01 && chordY < f.y0 + f.h))
        {
            continue;
        }
        const int alpha = int(std::floor(255.0 * std::min((f.y0 + f.h - chordY) / f.t, 1.0)));
        QList<const Midi*> notes = it.value();
        std::stable_sort(notes.begin(), notes.end(),
                         [](const Midi* a, const Midi* b)
                         { return DrumNotes::laneOf(a->note) < DrumNotes::laneOf(b->note); });
        // Asks by the note's own timestamp, as on the second pass the chord's key is the shifted
        // time.
        const bool judged = greyJudged && f.completedByTime.contains(notes.constFirst()->timestamp);
        for (qsizetype i = 0; i + 1 < notes.size(); ++i)
        {
            const std::int64_t ka = DrumNotes::laneOf(notes.at(i)->note);
            const std::int64_t kb = DrumNotes::laneOf(notes.at(i + 1)->note);
            const double x1 = f.x0 + ka * kLaneWidth + 1.5 * kGemWidth - 1;
            const double x2 = f.x0 + kb * kLaneWidth + kLaneWidth - (1.5 * kGemWidth - 1);
            const double e = double(kb - ka) * kLaneWidth;
            const QColor left = judged ? withAlpha(kJudgedOuter, alpha)
                                       : withAlpha(DrumNotes::colorOf(notes.at(i)->note), alpha);
            const QColor right = judged ? withAlpha(kJudgedOuter, alpha)
                                        : withAlpha(DrumNotes::colorOf(notes.at(i + 1)->note), alpha);
            QLinearGradient gradient(x1, chordY, x2, chordY);
            // Each end keeps its solid colour for a quarter lane and blends between: neighbouring
            // lanes put the stops at 0.25 and 0.75. Two notes in one lane make e zero, which must
            // not be divided by.
            if (e > 0.0)
            {
                gradient.setColorAt(std::clamp((kLaneWidth / 4) / e, 0.0, 1.0), left);
                gradient.setColorAt(std::clamp((e - kLaneWidth / 4) / e, 0.0, 1.0), right);
            }
            else
            {
                gradient.setColorAt(0.0, left);
                gradient.setColorAt(1.0, right);
            }
            canvas.setPen(QPen(QBrush(gradient), 4.0));
            canvas.drawLine(QPointF(x1, chordY), QPointF(x2, chordY));
        }
    }
}

void NoteHighwayGems::drawHiHatLines(QPainter& canvas) const
{
    const NoteHighwayFrame& f = m_frame;
    if (!m_in.songEvents)
    {
        return;
    }
    const QList<Midi>& events = *m_in.songEvents;
    const QColor colour = QColor::fromRgba(DrumNotes::colorOf(46));
    const int passes = f.section ? 2 : 1;
    for (int pass = 0; pass < passes; ++pass)
    {
        const double shift = pass == 0 ? 0.0 : f.s1 - f.s0;
        const auto& pairs = f.index->hiHatPairs();
        // Walks the pairs backwards, so where lines overlap the earlier pair in the list lies on
        // top.
        for (auto it = pairs.rbegin(); it != pairs.rend(); ++it)
        {
            const Midi& open = events.at(it->open);
            if (f.section && !(open.timestamp >= f.s0 - 1e-6 && open.timestamp < f.s1 + 1e-6))
            {
                continue;
            }
            // A negative pedal index means the opening has no pedal to run to; it must be ruled
            // out before the lookup below.
            if (!(f.y(open.timestamp + shift) < f.y0 + f.h) || it->pedal < 0)
            {
                continue;
            }
            const double pedal = events.at(it->pedal).timestamp;
            if (f.section &&
                ((open.timestamp < f.s0 && pedal < f.s0) || (open.timestamp > f.s1 && pedal > f.s1)))
            {
                continue;
            }
            drawClampedLine(canvas, colour, open.timestamp, pedal, shift);
        }
    }
}

// Trims the line twice: in time to the section, then in rows to the part between the target row,
// moved by the count-in offset, and the far end. Without a section the bounds are infinite and the
// first trim changes nothing. A line left empty or wholly outside is not drawn.
void NoteHighwayGems::drawClampedLine(QPainter& canvas, const QColor& colour, double openTime,
                                      double pedalTime, double shift) const
{
    const NoteHighwayFrame& f = m_frame;
    const double start = std::max(openTime + shift, f.s0 + shift);
    const double end = std::min(pedalTime + shift, f.s1 + shift);
    if (!(start < end))
    {
        return;
    }
    const double lo = f.y0 + f.offset;
    const double hi = f.y0 + f.h;
    const double yStart = std::clamp(f.y(start), lo, hi);
    const double yEnd = std::clamp(f.y(end), lo, hi);
    if (yEnd <= lo || yStart >= hi)
    {
        return;
    }
    const double x = f.x0 + 1.5 * kLaneWidth;
    QLinearGradient gradient(x, yStart, x, yEnd);
    gradient.setColorAt(0.0, colour);
    // The line's end fades by how far its start is from the far end: at half a tail length the
    // alpha is 127, at a full one or more 255.
    gradient.setColorAt(
        1.0, withAlpha(colour, int(std::floor(255.0 * std::clamp((hi - yStart) / f.t, 0.0, 1.0)))));
    canvas.setPen(QPen(QBrush(gradient), 4.0));
    canvas.drawLine(QPointF(x, yStart), QPointF(x, yEnd));
}

} // namespace kadenzo
