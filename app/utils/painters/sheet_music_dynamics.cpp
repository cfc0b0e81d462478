/*
 * Works out two facts that span the notation, triplet sections and each bar's velocity trend, and
 * shapes and draws the hairpin that shows a trend. The section flags run parallel to the marker
 * list, so inTripletSection() needs the same markers that calculateTupletSection() was given.
 * Hairpin geometry is computed apart from painting: hairpinStart() supplies the offset for a
 * one-bar hairpin, hairpin() builds lines and text position, and drawHairpin() puts them on the
 * canvas.
 */
#include "utils/painters/sheet_music_dynamics.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <optional>

namespace kadenzo::SheetMusicDynamics
{

namespace
{

// Velocities that carry no trend; the dynamics and the hairpin's start both skip them.
bool standardVelocity(std::int64_t velocity)
{
    return velocity == 50 || velocity == 75 || velocity == 100;
}

} // namespace

std::vector<bool> calculateTupletSection(const QList<Midi>& markers, const QList<SheetMusicItem>& items,
                                         double lastBarStart)
{
    std::vector<bool> flags;
    flags.reserve(std::size_t(markers.size()));
    for (qsizetype i = 0; i < markers.size(); ++i)
    {
        const double start = markers[i].timestamp;
        // The last section stops at lastBarStart, so notes from there on are not counted.
        const double end = i + 1 < markers.size() ? markers[i + 1].timestamp : lastBarStart;
        int triplets = 0;
        int others = 0;
        for (const SheetMusicItem& item : items)
        {
            if (!item.isNote() || item.duration == 0.25)
            {
                continue;
            }
            const double t = item.midi->timestamp;
            // The end is exclusive: a note on a marker belongs to the section that starts there.
            if (t < start || t >= end)
            {
                continue;
            }
            // The window of 0.01 around 1/12 leaves out both 0.0625 and 0.125.
            if (item.duration > 1.0 / 12.0 - 0.01 && item.duration < 1.0 / 12.0 + 0.01)
            {
                ++triplets;
            }
            else
            {
                ++others;
            }
        }
        // Six triplets against four others are not enough, since 6 > 6 fails; seven are. A section
        // with nothing counted gives false.
        flags.push_back(triplets > 1.5 * others);
    }
    return flags;
}

bool inTripletSection(const QList<Midi>& markers, const std::vector<bool>& flags, double time)
{
    for (qsizetype i = 0; i < markers.size() && std::size_t(i) < flags.size(); ++i)
    {
        // The first marker that ends after `time` decides, so the markers must be in time order.
        if (markers[i].timestamp + markers[i].duration > time)
        {
            return flags[std::size_t(i)];
        }
    }
    return false;
}

std::vector<Dynamics> calculateDynamics(const QList<SheetMusicItem>& items, qsizetype barCount, bool jazz)
{
    const std::size_t bars = std::size_t(std::max<qsizetype>(0, barCount));
    std::vector<Dynamics> result(bars, Dynamics::normal);
    if (jazz)
    {
        return result;
    }
    // One walk over the list: per bar, the previous position and the
    // reference velocity; a bar is settled at its first differing velocity.
    std::vector<std::optional<double>> previous(bars);
    std::vector<std::optional<std::int64_t>> reference(bars);
    std::vector<bool> settled(bars, false);
    for (const SheetMusicItem& item : items)
    {
        if (item.bar < 0 || std::size_t(item.bar) >= bars)
        {
            continue;
        }
        const std::size_t bar = std::size_t(item.bar);
        // Of items in a row at one position only the first can count, so a chord gives one
        // velocity. Rests update the position as well.
        const bool kept = item.isNote() && (!previous[bar] || *previous[bar] != item.position);
        previous[bar] = item.position;
        if (!kept || settled[bar] || standardVelocity(item.midi->velocity))
        {
            continue;
        }
        const std::int64_t velocity = item.midi->velocity;
        if (!reference[bar])
        {
            // Velocities 50, 60, 60, 80 give a crescendo: 50 is skipped, the first 60 becomes the
            // reference, the second changes nothing and 80 settles the bar.
            reference[bar] = velocity;
        }
        else if (velocity != *reference[bar])
        {
            result[bar] = velocity > *reference[bar] ? Dynamics::crescendo : Dynamics::decrescendo;
            settled[bar] = true;
        }
    }
    return result;
}

Hairpin hairpin(QPointF origin, const TimeSignature& signature, double start, bool crescendo, int bars,
                int barsPerRow)
{
    const double num = double(signature.numerator);
    // One bar of 4/4 gives 536 - 24 = 512.
    const double length = (num * 536.0 / 4.0 - 24.0) * bars;
    const double rowWidth = barsPerRow * 536.0 + 20.0;
    // Two bars of 4/4 from x 600, at two bars a row, reach 1624 against a row width of 1092 and so
    // take two rows.
    const int rows = std::max(1, int(std::ceil((length + origin.x()) / rowWidth)));
    const double s = bars == 1 && rows == 1 ? start : 0.0;

    Hairpin result;
    // Three points, with the tip in the middle: at the left for a crescendo, at `end` for a
    // decrescendo.
    const auto shape = [crescendo](QPointF o, double end) -> std::vector<QPointF>
    {
        if (crescendo)
        {
            return {o + QPointF(end, 5.0), o + QPointF(20.0, 0.0), o + QPointF(end, -5.0)};
        }
        return {o + QPointF(20.0, -5.0), o + QPointF(end, 0.0), o + QPointF(20.0, 5.0)};
    };
    // Taking `s` off the end again keeps the right end in place while the left one moves.
    result.polylines.push_back(shape(origin + QPointF(s, 0.0), length - 30.0 - s));
    for (int k = 1; k < rows; ++k)
    {
        // Each further row repeats the whole shape, moved back by the rows before it. In the
        // example above, the second row starts from x -492 and ends at 512.
        result.polylines.push_back(shape(origin + QPointF(-k * rowWidth, 150.0 * k), length - 20.0));
    }
    result.text = crescendo ? QStringLiteral("Cresc.") : QStringLiteral("Dim.");
    result.textCentre = origin.x() + (std::min(length, 536.0) + s) / 2.0;
    result.textBottom = origin.y() + 24.0;
    return result;
}

double hairpinStart(const QList<SheetMusicItem>& items, const std::vector<int>& barItems)
{
    for (const int i : barItems)
    {
        const SheetMusicItem& item = items[i];
        if (item.midi && !standardVelocity(item.midi->velocity))
        {
            return 480.0 * item.position;
        }
    }
    return 0.0;
}

void drawHairpin(QPainter& canvas, const Hairpin& hairpin)
{
    QPen pen(QColor::fromRgba(0xFF000000), 1.0);
    pen.setCapStyle(Qt::FlatCap);
    canvas.setPen(pen);
    canvas.setBrush(Qt::NoBrush);
    for (const std::vector<QPointF>& points : hairpin.polylines)
    {
        canvas.drawPolyline(points.data(), int(points.size()));
    }
    QFont font;
    font.setPixelSize(14);
    font.setItalic(true);
    const QFontMetricsF metrics(font);
    const double width = metrics.horizontalAdvance(hairpin.text);
    canvas.setFont(font);
    // drawText() takes the baseline, so the text's bottom is moved up by the height and down by
    // the ascent.
    canvas.drawText(
        QPointF(hairpin.textCentre - width / 2.0, hairpin.textBottom - metrics.height() + metrics.ascent()),
        hairpin.text);
}

} // namespace kadenzo::SheetMusicDynamics
