/*
 * Draws the single signs of the notation: note heads, stems, flags, beams, rests, accents and
 * tuplet marks. Each routine stands alone and paints around the point it is given, which is a
 * centre for some signs and a corner or a reference height for others. The small helpers at the
 * top set pen and brush as they go, and these are not put back, so a caller cannot count on its
 * own surviving. Where a routine moves or scales the canvas, it does so between save() and
 * restore().
 */
#include "utils/painters/sheet_music_glyphs.h"

#include "utils/painters/sheet_music_values.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace kadenzo::SheetMusicGlyphs
{

namespace V = SheetMusicValues;

namespace
{

constexpr double kPi = 3.141592653589793;

const QColor& black()
{
    static const QColor colour = QColor::fromRgba(0xFF000000);
    return colour;
}

// The flat cap ends a line exactly at its points; QPen's own default, a square cap, would add half
// the width at each end.
QPen pen(const QBrush& brush, double width, Qt::PenCapStyle cap = Qt::FlatCap)
{
    QPen result(brush, width);
    result.setCapStyle(cap);
    return result;
}

void line(QPainter& canvas, const QPen& stroke, QPointF from, QPointF to)
{
    canvas.setPen(stroke);
    canvas.drawLine(from, to);
}

void fillCircle(QPainter& canvas, const QRectF& rect, const QBrush& brush)
{
    canvas.setPen(Qt::NoPen);
    canvas.setBrush(brush);
    canvas.drawEllipse(rect);
}

// An arc in `rect`, angles in radians clockwise from the positive x axis.
void arc(QPainter& canvas, const QRectF& rect, double start, double sweep, const QPen& stroke)
{
    // Qt's arcs count degrees counterclockwise, hence the change of sign.
    const double startDegrees = -start * 180.0 / kPi;
    const double sweepDegrees = -sweep * 180.0 / kPi;
    QPainterPath path;
    // Without this move, arcTo() would first draw a line from the path's origin to the arc.
    path.arcMoveTo(rect, startDegrees);
    path.arcTo(rect, startDegrees, sweepDegrees);
    canvas.strokePath(path, stroke);
}

// The flag's outline from its top, in the coordinates it is drawn in.
QPainterPath flagPath(QPointF start)
{
    QPainterPath path(start);
    QPointF p = start;
    // Offsets count from the end of the previous curve. The flag thus runs through (5, 8), (6, 21)
    // and (0, 6) from its top, and closing it draws the short edge back up.
    const auto curve = [&path, &p](QPointF control, QPointF end)
    {
        path.quadTo(p + control, p + end);
        p += end;
    };
    curve(QPointF(1.5, 4.0), QPointF(5.0, 8.0));
    curve(QPointF(5.0, 4.0), QPointF(1.0, 13.0));
    curve(QPointF(5.0, -4.0), QPointF(-6.0, -15.0));
    path.closeSubpath();
    return path;
}

void fillAndStroke(QPainter& canvas, const QPainterPath& path, const QBrush& colour)
{
    canvas.fillPath(path, colour);
    canvas.strokePath(path, pen(colour, 1.0));
}

} // namespace

void drawCrossNote(QPainter& canvas, QPointF at, const QBrush& colour)
{
    // The arms reach from 6 above to 4 below this point, so the shift by 1 centres the cross on
    // `at`.
    const QPointF o(at.x(), at.y() + 1.0);
    const QPen stroke = pen(colour, 2.0);
    line(canvas, stroke, o + QPointF(-5.0, -6.0), o + QPointF(5.0, 4.0));
    line(canvas, stroke, o + QPointF(5.0, -6.0), o + QPointF(-5.0, 4.0));
}

void drawLedgerLine(QPainter& canvas, QPointF at, const QBrush& colour, double yHead)
{
    // Heads from 79 to 129, both included, need no ledger line.
    if (yHead >= 79.0 && yHead <= 129.0)
    {
        return;
    }
    // A head at 74 has the line through it; one at 69 sits between lines and gets it 5 further
    // down, at 74 too.
    const double k = std::fmod(yHead - 84.0, 10.0) == 0.0 ? 0.0 : 5.0;
    line(canvas, pen(colour, 1.0), at + QPointF(-6.0, yHead + k), at + QPointF(6.0, yHead + k));
}

void drawStems(QPainter& canvas, const QBrush& colour, bool extendUp, QPointF at, double beamDepth,
               double yTop, double yStemFoot, double yStemEnd)
{
    const QPen plain = pen(black(), 1.5);
    if (extendUp)
    {
        line(canvas, plain, at + QPointF(0.0, 54.0), at + QPointF(0.0, yTop - 30.0));
    }
    // The coloured stem runs on through the beam's depth; the black piece drawn after it covers
    // that last part, so this order matters.
    line(canvas, pen(colour, 1.5), at + QPointF(0.0, yStemFoot - 5.5),
         at + QPointF(0.0, yStemEnd + beamDepth));
    line(canvas, plain, at + QPointF(0.0, yStemEnd), at + QPointF(0.0, yStemEnd + beamDepth));
}

void drawNoteFlag(QPainter& canvas, QPointF at, const QBrush& colour, double yStart)
{
    // The flag's top is the sum of at.y() and `yStart`, which lets a caller pass the row and the
    // height within it apart.
    fillAndStroke(canvas, flagPath(QPointF(at.x(), at.y() + yStart)), colour);
}

void drawDottedNote(QPainter& canvas, QPointF at, double step, const QBrush& colour)
{
    double y = at.y();
    // At these whole steps the dot moves up by 4; other steps, such as 0.5, keep it at the given
    // height.
    if (step == 0.0 || step == 1.0 || step == 2.0 || step == 3.0)
    {
        y -= 4.0;
    }
    fillCircle(canvas, QRectF(at.x(), y, 4.0, 4.0), colour);
}

void drawFlam(QPainter& canvas, QPointF at, const QBrush& colour)
{
    const double ox = at.x();
    const double oy = at.y();
    canvas.save();
    canvas.translate(ox - 12.0, oy + 1.0);
    canvas.rotate(-18.0);
    canvas.scale(0.7, 0.7);
    fillCircle(canvas, QRectF(QPointF(-6.0, -5.0), QPointF(6.0, 3.0)), colour);
    canvas.restore();

    canvas.save();
    canvas.translate(ox - 12.0, oy + 1.0);
    canvas.scale(0.8, 0.8);
    // Scaled by 0.8, the start (4.5, -30) becomes (3.6, -24), which puts the flag at the top of
    // the stem drawn below.
    fillAndStroke(canvas, flagPath(QPointF(4.5, -30.0)), colour);
    canvas.restore();

    const QPen thin = pen(colour, 0.8);
    line(canvas, thin, QPointF(ox - 8.5, oy - 24.0), QPointF(ox - 8.5, oy));
    line(canvas, thin, QPointF(ox - 12.5, oy - 9.0), QPointF(ox - 6.5, oy - 17.0));
    const QPen slur = pen(black(), 0.8, Qt::RoundCap);
    for (int i = 0; i < 4; ++i)
    {
        // The top drops by i / 3 while the height shrinks by twice that, so the four arcs share
        // their ends at oy + 7 and their lowest points run from oy + 11 up to oy + 10. Together
        // they form a slur that is thickest in the middle.
        arc(canvas, QRectF(ox - 11.5, oy + 3.0 + i / 3.0, 11.0, 8.0 - 2.0 * i / 3.0), kPi, -kPi, slur);
    }
}

void drawGhostNote(QPainter& canvas, QPointF at, const QBrush& colour)
{
    for (int i = 0; i < 2; ++i)
    {
        // The first pass draws the left bracket, the second the right one, half a turn on. A long
        // thin arc under a shorter, heavier one makes each bracket swell in the middle.
        const QRectF rect(at.x() + 11.0 * i, at.y(), 12.0, 14.0);
        arc(canvas, rect, (i + 0.63) * kPi, 2.356194490192345, pen(colour, 0.5, Qt::RoundCap));
        arc(canvas, rect, (i + 0.75) * kPi, kPi / 2.0, pen(colour, 1.0, Qt::RoundCap));
    }
}

void drawAccentedNote2(QPainter& canvas, QPointF at)
{
    const QPen stroke = pen(black(), 1.5);
    line(canvas, stroke, at, at + QPointF(10.0, 2.5));
    line(canvas, stroke, at + QPointF(10.0, 2.5), at + QPointF(0.0, 5.0));
}

void drawHiHatOval(QPainter& canvas, QPointF at)
{
    canvas.setPen(pen(black(), 1.0));
    canvas.setBrush(Qt::NoBrush);
    canvas.drawEllipse(at, 4.0, 4.0);
}

void drawHiHatPlus(QPainter& canvas, QPointF at)
{
    const QPen stroke = pen(black(), 1.0);
    line(canvas, stroke, at + QPointF(0.0, 5.0), at + QPointF(0.0, -5.0));
    line(canvas, stroke, at + QPointF(-5.0, 0.0), at + QPointF(5.0, 0.0));
}

void drawBeam(QPainter& canvas, QPointF from, QPointF to)
{
    // The line is centred on the given height, so the beam covers 2 on each side of it.
    line(canvas, pen(black(), 4.0), from, to);
}

void drawShortRest(QPainter& canvas, double d, QPointF at)
{
    const auto r4 = [](double v) { return V::doublePrecision(4, v); };
    // The drop depends on the rest's height: each hook beyond the first reaches 10 further up. The
    // triplet values are tested as rounded products because 1/12 and its halves have no exact
    // double.
    double v = 6.0;
    if (d == 0.125 || r4(12.0 * d) == 1.0)
    {
        v = 13.0;
    }
    else if (d == 0.0625 || r4(24.0 * d) == 1.0 || d == 0.03125 || r4(48.0 * d) == 1.0)
    {
        v = 23.0;
    }
    canvas.save();
    canvas.translate(at.x(), at.y() + v);
    const QBrush fill(black());
    const QPen stroke = pen(black(), 1.0, Qt::RoundCap);
    // Multiples of a quarter or a dotted quarter take the zigzag sign below; the others get hooks.
    if (V::mod(d, 0.25) != 0.0 && V::mod(d, 0.375) != 0.0)
    {
        fillCircle(canvas, QRectF(QPointF(0.0, -1.0), QPointF(5.0, 4.0)), fill);
        QPainterPath path(QPointF(1.0, 2.5));
        path.quadTo(QPointF(2.5, 6.0), QPointF(10.0, 0.0));
        path.lineTo(QPointF(5.0, 18.0));
        if (d == 0.0625 || d == 0.03125 || r4(24.0 * d) == 1.0 || r4(48.0 * d) == 1.0)
        {
            fillCircle(canvas, QRectF(QPointF(2.5, -11.0), QPointF(7.5, -6.0)), fill);
            // Each added hook starts with a move, so it is a subpath of its own. Its dot lies 2.5
            // right of the previous one and 10 above it.
            path.moveTo(QPointF(10.0, 0.0));
            path.lineTo(QPointF(12.5, -10.0));
            path.moveTo(QPointF(3.5, -8.5));
            path.quadTo(QPointF(5.0, -2.0), QPointF(12.5, -10.0));
            if (d == 0.03125 || r4(48.0 * d) == 1.0)
            {
                fillCircle(canvas, QRectF(QPointF(5.0, -21.0), QPointF(10.0, -16.0)), fill);
                path.moveTo(QPointF(12.5, -10.0));
                path.lineTo(QPointF(15.0, -20.0));
                path.moveTo(QPointF(6.0, -18.5));
                path.quadTo(QPointF(7.5, -12.0), QPointF(15.0, -20.0));
            }
        }
        canvas.strokePath(path, stroke);
    }
    else
    {
        QPainterPath path(QPointF(0.0, 0.0));
        path.lineTo(QPointF(8.0, 9.0));
        path.lineTo(QPointF(3.5, 16.0));
        path.lineTo(QPointF(8.0, 22.5));
        path.quadTo(QPointF(1.0, 17.0), QPointF(2.0, 24.0));
        path.lineTo(QPointF(3.5, 26.0));
        path.lineTo(QPointF(0.0, 22.0));
        path.quadTo(QPointF(-1.0, 16.0), QPointF(5.5, 19.0));
        path.lineTo(QPointF(0.5, 12.5));
        path.lineTo(QPointF(5.0, 5.5));
        canvas.strokePath(path, stroke);
        // The outline is left open; filling closes it, while the stroke above follows just the
        // drawn lines.
        canvas.fillPath(path, fill);
        if (d == 0.375)
        {
            fillCircle(canvas, QRectF(QPointF(12.0, 7.0), QPointF(16.0, 11.0)), fill);
        }
    }
    canvas.restore();
}

void drawLongRest(QPainter& canvas, const TimeSignature& signature, double d, QPointF at)
{
    // Any value other than a whole is drawn as a half rest, lower and further left.
    const double w = d == 1.0 ? 0.5 : 0.25;
    const double v = d == 1.0 ? 10.0 : 16.0;
    const double num = double(signature.numerator);
    const double den = double(signature.denominator);
    // In 4/4 the sum is 536, which puts a whole rest at 268 and a half rest at 134 from `at`.
    const double l = at.x() + (56.0 * num / den + 480.0) * w;
    canvas.fillRect(QRectF(QPointF(l, at.y() + v), QPointF(l + 10.0, at.y() + v + 5.0)), black());
}

void drawTupletText(QPainter& canvas, QPointF at, int number, int fontSize)
{
    QFont font;
    font.setPixelSize(fontSize);
    font.setWeight(QFont::Bold);
    font.setItalic(true);
    const QString text = QString::number(number);
    const QFontMetricsF metrics(font);
    const double width = metrics.horizontalAdvance(text);
    canvas.setFont(font);
    canvas.setPen(black());
    // `at` is the middle of the number's bottom edge, while drawText() wants the left end of the
    // baseline.
    canvas.drawText(QPointF(at.x() - width / 2.0, at.y() - metrics.height() + metrics.ascent()), text);
}

void drawTupletBrackets(QPainter& canvas, QPointF at, double left, double gapCentre, double right)
{
    const QPen stroke = pen(black(), 1.0);
    const double ox = at.x();
    const double oy = at.y();
    line(canvas, stroke, QPointF(ox + left, oy - 4.0), QPointF(ox + left, oy - 8.0));
    // The horizontal parts leave 20 free around `gapCentre` for the number. The extra 0.5 at the
    // outer ends covers half the width of the upright strokes, so the corners close: 0, 45 and 90
    // give -0.5 to 35 and 55 to 90.5.
    line(canvas, stroke, QPointF(ox + left - 0.5, oy - 8.0), QPointF(ox + gapCentre - 10.0, oy - 8.0));
    line(canvas, stroke, QPointF(ox + gapCentre + 10.0, oy - 8.0), QPointF(ox + right + 0.5, oy - 8.0));
    line(canvas, stroke, QPointF(ox + right, oy - 4.0), QPointF(ox + right, oy - 8.0));
}

} // namespace kadenzo::SheetMusicGlyphs
