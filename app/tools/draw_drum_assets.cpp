// Draws the kit piece pictures that the seeded kits name and the pad icons
// of finger drumming, at 1x and 3x, into the assets folder given as the
// only argument. Run at build time; QtGui only (offscreen).
#include "services/database/seed_data.h"
#include "tools/kit_stand_layout.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

namespace
{

using Draw = std::function<void(QPainter&)>;

// A QColor is a plain value, so these constants can be built before main creates the
// QGuiApplication.
const QColor kBrassLight(0xF6, 0xD9, 0x8A);
const QColor kBrassDark(0xB0, 0x83, 0x2A);
const QColor kChrome(0xC9, 0xCE, 0xD6);
const QColor kChromeDark(0x6E, 0x75, 0x80);

// The lacquer colour of a kit's shells.
QColor shellColor(const QString& kit)
{
    // The names are compared exactly, case included. A kit that matches none of them falls through
    // to the red at the end, so a new kit still gets drums without a change here.
    if (kit == QLatin1String("Groove"))
        return QColor(0x2E, 0x8B, 0x7A);
    if (kit == QLatin1String("Rock"))
        return QColor(0x1F, 0x3F, 0x9A);
    if (kit == QLatin1String("Metal"))
        return QColor(0x30, 0x30, 0x36);
    if (kit == QLatin1String("Jazz"))
        return QColor(0x8A, 0x4B, 0x22);
    return QColor(0xB3, 0x1B, 0x2B);
}

void cymbal(QPainter& p, QRectF box, bool china)
{
    // The top fifth of the box stays free for the nut that rises above the disc. A 90 × 36 box
    // gives a disc 88 wide and 27.8 high, starting at y 7.2.
    const QRectF disc = box.adjusted(1, box.height() * 0.2, -1, -1);
    // The gradient is a circle while the disc is a flat ellipse, so the dark rim at stop 1.0 is
    // reached only at the left and right ends. With an 88 × 27.8 disc, the front and back edges
    // lie at about 13.9 / 44 = 0.32.
    QRadialGradient metal(disc.center(), disc.width() / 2);
    metal.setColorAt(0.0, kBrassLight);
    metal.setColorAt(0.12, kBrassDark);
    metal.setColorAt(0.2, kBrassLight);
    metal.setColorAt(0.85, QColor(0xE0, 0xB4, 0x55));
    metal.setColorAt(1.0, kBrassDark);
    p.setPen(QPen(kBrassDark.darker(130), 0.8));
    p.setBrush(metal);
    p.drawEllipse(disc);
    // Lathe rings.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 255, 255, 70), 0.6));
    for (double f = 0.35; f < 0.95; f += 0.15)
    {
        QRectF ring(0, 0, disc.width() * f, disc.height() * f);
        ring.moveCenter(disc.center());
        p.drawEllipse(ring);
    }
    if (china)
    {
        p.setPen(QPen(kBrassDark.darker(140), 1.6));
        // drawArc counts in sixteenths of a degree, counter-clockwise from three o'clock. From 200
        // over 140 degrees is the lower, front part of the rim.
        p.drawArc(disc.adjusted(1, 1, -1, -1), 200 * 16, 140 * 16);
    }
    // The bell and the nut on top.
    QRectF bell(0, 0, disc.width() * 0.18, disc.height() * 0.4);
    bell.moveCenter(disc.center() - QPointF(0, disc.height() * 0.08));
    // The radius is the bell's full width, twice its half-width, so its left and right ends are
    // only halfway from white to dark brass.
    QRadialGradient shine(bell.center(), bell.width());
    shine.setColorAt(0, Qt::white);
    shine.setColorAt(1, kBrassDark);
    p.setPen(Qt::NoPen);
    p.setBrush(shine);
    p.drawEllipse(bell);
    p.setBrush(kChromeDark);
    // The nut's post runs from the top of the box down to 35% of the disc's height, so it overlaps
    // the bell and no gap shows between them.
    p.drawRect(
        QRectF(disc.center().x() - 1.2, box.top(), 2.4, disc.top() - box.top() + disc.height() * 0.35));
}

void drum(QPainter& p, QRectF box, const QColor& shell, bool snare)
{
    const double headHeight = box.height() * 0.42;
    const QRectF top(box.left() + 1, box.top() + 1, box.width() - 2, headHeight);
    // The bottom ellipse has the same size as the head and ends one unit above the box's lower
    // edge. In a 62 × 50 box the head is 21 high from y 1, and its copy is moved down by 27 to end
    // at 49.
    const QRectF bottom = top.translated(0, box.height() - headHeight - 2);
    QPainterPath body;
    body.moveTo(top.left(), top.center().y());
    body.lineTo(bottom.left(), bottom.center().y());
    // Starting at 180 degrees and sweeping 180 more follows the lower half of the ellipse from
    // left to right, which is the drum's front edge. The path then closes straight across the
    // head's middle, and the head painted last hides that line.
    body.arcTo(bottom, 180, 180);
    body.lineTo(top.right(), top.center().y());
    body.closeSubpath();
    QLinearGradient lacquer(box.topLeft(), box.topRight());
    // A snare is always chrome and its shell argument is not used, which is why pieceFor can pass
    // an empty QColor for it.
    const QColor base = snare ? kChrome : shell;
    lacquer.setColorAt(0.0, base.darker(160));
    lacquer.setColorAt(0.3, base.lighter(snare ? 110 : 135));
    lacquer.setColorAt(0.55, base);
    lacquer.setColorAt(1.0, base.darker(190));
    p.setPen(QPen(base.darker(220), 0.8));
    p.setBrush(lacquer);
    p.drawPath(body);
    // Lugs.
    p.setPen(Qt::NoPen);
    p.setBrush(kChrome);
    // Five lugs stand at the sixths of the width, leaving the two sides free: for a head 60 wide
    // from x 1 they are at 11, 21, 31, 41 and 51. They start above the head's front edge, so they
    // must be painted before the head covers their upper ends.
    for (int i = 1; i < 6; ++i)
    {
        const double x = top.left() + top.width() * i / 6.0;
        p.drawRoundedRect(QRectF(x - 1.5, top.center().y() + 3, 3, box.height() * 0.3), 1, 1);
    }
    // Hoop and head.
    QRadialGradient head(top.center() - QPointF(top.width() * 0.15, top.height() * 0.2), top.width() * 0.7);
    head.setColorAt(0, QColor(0xFF, 0xFF, 0xFB));
    head.setColorAt(1, QColor(0xE4, 0xE1, 0xD8));
    p.setPen(QPen(kChromeDark, 1.6));
    p.setBrush(head);
    p.drawEllipse(top);
}

void kick(QPainter& p, QRectF box, const QColor& shell)
{
    const QRectF front = box.adjusted(2, 2, -2, -2);
    QRadialGradient wood(front.center(), front.width() / 2);
    // Only the outer ring of this gradient is seen. The head drawn next is inset by 8% on each
    // side and so covers the inner 84% of the radius, and the stops begin just outside that.
    // Changing the inset means moving the stops too.
    wood.setColorAt(0.86, shell.lighter(120));
    wood.setColorAt(0.93, shell.darker(140));
    wood.setColorAt(1.0, kChromeDark);
    p.setPen(QPen(kChromeDark, 2));
    p.setBrush(wood);
    p.drawEllipse(front);
    const QRectF head = front.adjusted(front.width() * 0.08, front.height() * 0.08, -front.width() * 0.08,
                                       -front.height() * 0.08);
    QRadialGradient skin(head.center() - QPointF(head.width() * 0.2, head.height() * 0.2),
                         head.width() * 0.8);
    skin.setColorAt(0, QColor(0x3A, 0x3A, 0x40));
    skin.setColorAt(1, QColor(0x12, 0x12, 0x16));
    p.setPen(QPen(kChrome, 1));
    p.setBrush(skin);
    p.drawEllipse(head);
    QRectF port(0, 0, head.width() * 0.22, head.height() * 0.22);
    port.moveCenter(head.center() + QPointF(head.width() * 0.18, head.height() * 0.18));
    // The chrome pen from the head is still set here, so it outlines the port as well.
    p.setBrush(QColor(0x05, 0x05, 0x06));
    p.drawEllipse(port);
    QRectF badge(0, 0, head.width() * 0.5, head.height() * 0.16);
    badge.moveCenter(head.center() - QPointF(0, head.height() * 0.05));
    p.setPen(Qt::NoPen);
    p.setBrush(shell);
    p.drawRoundedRect(badge, badge.height() / 2, badge.height() / 2);
}

// A chrome tube from `from` to `to`, lit along its length.
void tube(QPainter& p, QPointF from, QPointF to, double width)
{
    const QPointF along = to - from;
    const double length = std::hypot(along.x(), along.y());
    // A tube without length has no direction, and the division below would be by zero.
    if (length <= 0.0)
        return;
    // This is the perpendicular of the tube, half its width long, so the gradient runs across the
    // tube from edge to edge. For an upright tube from (11, 77) to (11, 0) of width 3 it is (1.5,
    // 0), and the light runs from x 9.5 to 12.5.
    const QPointF across(-along.y() / length * width / 2, along.x() / length * width / 2);
    QLinearGradient chrome(from - across, from + across);
    chrome.setColorAt(0, kChromeDark);
    chrome.setColorAt(0.5, Qt::white);
    chrome.setColorAt(1, kChromeDark);
    p.setPen(QPen(QBrush(chrome), width, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(from, to);
}

// A tripod stand whose upright meets its piece at `shape.top`.
void stand(QPainter& p, const kadenzo::tools::StandShape& shape, bool pedal)
{
    // The legs spread from a point 18 units above the floor. y grows downwards, so a smaller value
    // is higher up.
    const double footY = shape.floorY - 18;
    const double x = shape.baseX;
    if (shape.boom)
    {
        // The boom's slope sets the joint: it lies 0.6 units below the top for each unit the top
        // is right of the base, but at least 10 below the top and 20 above the legs. With top (60,
        // 10), base x 20 and floor 120, that is 10 + 24 = 34, within 20 to 82. std::clamp needs
        // its bounds in order, so a boom stand's top must be at least 48 units above its floor.
        const double joint =
            std::clamp(shape.top.y() + 0.6 * (shape.top.x() - x), shape.top.y() + 10, footY - 20);
        tube(p, QPointF(x, footY), QPointF(x, joint), 3);
        tube(p, QPointF(x, joint), shape.top, 2.4);
        p.setPen(Qt::NoPen);
        p.setBrush(kChromeDark);
        // Painted after both tubes, the disc covers the seam where their round ends meet.
        p.drawEllipse(QPointF(x, joint), 2.6, 2.6);
    }
    else
    {
        tube(p, QPointF(x, footY), shape.top, 3);
    }
    // The clamp where the legs meet the upright, and the legs.
    p.setPen(Qt::NoPen);
    p.setBrush(kChromeDark);
    p.drawRoundedRect(QRectF(x - 2.5, footY - 4, 5, 7), 1.5, 1.5);
    p.setPen(QPen(kChromeDark, 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(x, footY), QPointF(x - shape.legSpread, shape.floorY));
    p.drawLine(QPointF(x, footY), QPointF(x + shape.legSpread, shape.floorY));
    // The third leg is almost upright and ends 3 units higher than the others, so it looks like
    // the one further from the viewer.
    p.drawLine(QPointF(x, footY), QPointF(x + shape.legSpread * 0.15, shape.floorY - 3));
    if (pedal)
    {
        p.setPen(QPen(QColor(0x3A, 0x3D, 0x44), 1));
        p.setBrush(QColor(0x50, 0x54, 0x5C));
        p.drawRoundedRect(QRectF(x - 5, shape.floorY - 6, 10, 7), 2, 2);
    }
}

// The stands of the kits that give no piece to hold: a plain upright.
void plainStand(QPainter& p, QRectF box)
{
    kadenzo::tools::StandShape shape;
    shape.top = QPointF(box.center().x(), box.top());
    shape.baseX = box.center().x();
    shape.floorY = box.bottom() - 1;
    // One unit is kept free at each side for the stroke of the legs. For the 22 × 96 box the base
    // is at x 11 and the feet reach x 1 and 21.
    shape.legSpread = box.width() / 2 - 1;
    stand(p, shape, false);
}

void holder(QPainter& p, QRectF box)
{
    // A Y shape: a stem up to the centre and an arm to each upper corner, with the ball painted
    // last over the point where the three strokes meet.
    p.setPen(QPen(kChromeDark, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(box.center().x(), box.bottom() - 2), box.center());
    p.drawLine(box.center(), QPointF(box.left() + 3, box.top() + 3));
    p.drawLine(box.center(), QPointF(box.right() - 3, box.top() + 3));
    p.setPen(Qt::NoPen);
    p.setBrush(kChrome);
    p.drawEllipse(box.center(), 3.5, 3.5);
}

void metronome(QPainter& p, QRectF box)
{
    QPainterPath body;
    // The top edge is 30% of the box's width and the bottom nearly all of it. In a 34 wide box the
    // top runs from x 11.9 to 22.1.
    body.moveTo(box.center().x() - box.width() * 0.15, box.top() + 2);
    body.lineTo(box.center().x() + box.width() * 0.15, box.top() + 2);
    body.lineTo(box.right() - 2, box.bottom() - 2);
    body.lineTo(box.left() + 2, box.bottom() - 2);
    body.closeSubpath();
    p.setPen(QPen(QColor(0x4A, 0x2A, 0x12), 1));
    p.setBrush(QColor(0x8A, 0x4B, 0x22));
    p.drawPath(body);
    p.setPen(QPen(kChrome, 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(box.center().x(), box.bottom() - 8), QPointF(box.center().x() + 6, box.top() + 8));
}

struct Piece
{
    // The size is in unscaled units, and draw must paint within (0, 0) to that size, since save
    // makes the image just that large and cuts off the rest. The function is called after its
    // maker has returned, so it must hold copies, not references to locals.
    QSizeF size;
    Draw draw;
};

Piece pieceFor(const QString& kit, const QString& name)
{
    const QColor shell = shellColor(kit);
    // The first match wins, so the order of these tests matters: stands go before all else,
    // TomHolder before the test for Tom, and Floor before Tom, since a name holding both words
    // must get the larger drum. Each size is repeated in the rectangle that its function draws
    // into, and the two must be changed together.
    if (name.contains(QLatin1String("Stand"), Qt::CaseInsensitive))
        return {{22, 96}, [](QPainter& p) { plainStand(p, QRectF(0, 0, 22, 96)); }};
    if (name == QLatin1String("TomHolder"))
        return {{36, 36}, [](QPainter& p) { holder(p, QRectF(0, 0, 36, 36)); }};
    if (name == QLatin1String("Metronome"))
        return {{34, 44}, [](QPainter& p) { metronome(p, QRectF(0, 0, 34, 44)); }};
    if (name.startsWith(QLatin1String("Kick")))
        return {{104, 104}, [shell](QPainter& p) { kick(p, QRectF(0, 0, 104, 104), shell); }};
    if (name == QLatin1String("Snare"))
        return {{68, 46}, [](QPainter& p) { drum(p, QRectF(0, 0, 68, 46), QColor(), true); }};
    if (name.contains(QLatin1String("Floor")))
        return {{76, 68}, [shell](QPainter& p) { drum(p, QRectF(0, 0, 76, 68), shell, false); }};
    if (name.contains(QLatin1String("Tom")))
        return {{62, 50}, [shell](QPainter& p) { drum(p, QRectF(0, 0, 62, 50), shell, false); }};
    if (name == QLatin1String("China"))
        return {{88, 34}, [](QPainter& p) { cymbal(p, QRectF(0, 0, 88, 34), true); }};
    if (name.startsWith(QLatin1String("Ride")) || name.startsWith(QLatin1String("Crash_Ride")))
        return {{100, 38}, [](QPainter& p) { cymbal(p, QRectF(0, 0, 100, 38), false); }};
    if (name == QLatin1String("HiHat"))
        return {{78, 34},
                [](QPainter& p)
                {
                    // The lower cymbal goes first so that the upper one overlaps it. They span y 4
                    // to 34 and 0 to 28, which together fill the 34 units of height.
                    cymbal(p, QRectF(0, 4, 78, 30), false);
                    cymbal(p, QRectF(0, 0, 78, 28), false);
                }};
    // Crash cymbals and anything else a kit names.
    return {{90, 36}, [](QPainter& p) { cymbal(p, QRectF(0, 0, 90, 36), false); }};
}

// A piece as its kit places it: a stand reaching from its piece to the
// floor, a carried piece with the top of its stand's tube under it.
Piece fittedPiece(const kadenzo::tools::KitStandLayout& layout, const QString& kit, const QString& name)
{
    if (name.contains(QLatin1String("Stand"), Qt::CaseInsensitive))
    {
        // If the layout has no shape for this stand, the plain upright from pieceFor is used
        // instead.
        if (const auto shape = layout.stand(kit, name))
        {
            const bool pedal = name.startsWith(QLatin1String("HiHat"), Qt::CaseInsensitive);
            // The shape is copied into the function because the local optional is gone by the time
            // save calls it.
            return {shape->size, [shape = *shape, pedal](QPainter& p) { stand(p, shape, pedal); }};
        }
        return pieceFor(kit, name);
    }
    Piece piece = pieceFor(kit, name);
    const double length = layout.tubeLength(kit, name);
    if (length > 0.0)
    {
        const QSizeF base = piece.size;
        // The first drawing is kept as its own copy, because piece.draw is replaced below by a
        // function that calls it.
        const Draw drawBase = piece.draw;
        // The picture grows only downwards, so the piece itself keeps its place in the image. A 90
        // × 36 crash with a tube of 20 becomes 90 × 56.
        piece.size = QSizeF(base.width(), base.height() + length);
        piece.draw = [base, length, drawBase](QPainter& p)
        {
            const double x = base.width() / 2;
            // The tube begins inside the piece, at 60% of its height, and is painted first so that
            // the piece hides its upper end. For the 90 × 36 crash it runs from y 21.6 down to 56
            // at x 45.
            tube(p, QPointF(x, base.height() * 0.6), QPointF(x, base.height() + length), 3);
            drawBase(p);
        };
    }
    return piece;
}

bool save(const QString& path, QSizeF size, int scale, const Draw& draw)
{
    // Fractions of a pixel are cut off after scaling: a height of 56.5 gives 56 pixels at scale 1
    // and 169 at scale 3.
    QImage image(int(size.width() * scale), int(size.height() * scale), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it must be cleared before anything is painted on it.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // With the painter scaled, each drawing function works in the same units at every density.
    painter.scale(scale, scale);
    draw(painter);
    // Painting has to be finished before the image is written.
    painter.end();
    // The result is not checked here: if the folder cannot be made, the image fails to save and
    // the caller gets false.
    QDir().mkpath(QFileInfo(path).path());
    return image.save(path);
}

// The pad icons: white line drawings on transparency, tinted by the pads.
Draw iconFor(const QString& icon)
{
    // Drawings are laid out on a 40 × 40 grid, the size main passes to save. The name is captured
    // by value, since the function runs after iconFor has returned.
    return [icon](QPainter& p)
    {
        p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        if (icon.startsWith(QLatin1String("crash")) || icon == QLatin1String("ride") ||
            icon == QLatin1String("china"))
        {
            p.drawEllipse(QRectF(4, 14, 32, 10));
            p.drawLine(QPointF(20, 19), QPointF(20, 36));
            // From here on shapes are filled, so the ride's larger ellipse hides the small bell
            // and takes its place.
            p.setBrush(Qt::white);
            p.drawEllipse(QRectF(17, 16, 6, 4));
            if (icon == QLatin1String("ride"))
                p.drawEllipse(QRectF(15, 15, 10, 6));
            if (icon == QLatin1String("china"))
            {
                p.drawLine(QPointF(4, 19), QPointF(2, 15));
                p.drawLine(QPointF(36, 19), QPointF(38, 15));
            }
            if (icon.endsWith(QLatin1String("2")))
                p.drawText(QRectF(26, 2, 12, 12), Qt::AlignCenter, QStringLiteral("2"));
            return;
        }
        if (icon.startsWith(QLatin1String("hi-hat")))
        {
            const bool open = icon.endsWith(QLatin1String("open"));
            // The lower cymbal spans y 16 to 24. When open, the upper one spans 8 to 16 and just
            // touches it; otherwise it spans 12 to 20 and overlaps it by half.
            p.drawEllipse(QRectF(6, open ? 8 : 12, 28, 8));
            p.drawEllipse(QRectF(6, 16, 28, 8));
            p.drawLine(QPointF(20, 20), QPointF(20, 36));
            if (icon.endsWith(QLatin1String("pedal")))
            {
                p.drawRoundedRect(QRectF(12, 32, 16, 5), 2, 2);
            }
            return;
        }
        if (icon == QLatin1String("kick"))
        {
            p.drawEllipse(QRectF(6, 6, 28, 28));
            p.drawEllipse(QRectF(13, 13, 14, 14));
            return;
        }
        // Snare and toms: a drum seen from the side, taller for floor toms.
        const bool floor = icon.contains(QLatin1String("floor"));
        const double height = floor ? 22 : icon == QLatin1String("snare") ? 12 : 16;
        // This keeps each drum, with its ellipses, centred on y 21 whatever its height: a floor
        // tom spans 6 to 36, other toms 9 to 33 and the snare 11 to 31.
        const double top = 20 - height / 2 - 3;
        p.drawEllipse(QRectF(6, top, 28, 8));
        p.drawLine(QPointF(6, top + 4), QPointF(6, top + 4 + height));
        p.drawLine(QPointF(34, top + 4), QPointF(34, top + 4 + height));
        // The lower half of an ellipse whose middle is at top + 4 + height, just where the two
        // side lines end.
        p.drawArc(QRectF(6, top + height, 28, 8), 180 * 16, 180 * 16);
        if (icon == QLatin1String("snare"))
        {
            p.drawLine(QPointF(12, top + 9), QPointF(28, top + 15));
        }
        // High floor toms match this too, and the stroke above the head is what tells them from
        // the low ones. It is shorter there, from y 2 to 5 instead of 2 to 8.
        if (icon.startsWith(QLatin1String("high")))
        {
            p.drawLine(QPointF(20, 2), QPointF(20, top - 1));
        }
    };
}

} // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform plugin while the application object is constructed, so this must come
    // first for the tool to run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    // Checked after the application is built, because Qt takes the options it knows out of argc
    // and argv.
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: draw_drum_assets <assets folder>\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]) + QStringLiteral("/assets/");
    // The layout is given the plain sizes from pieceFor. fittedPiece cannot serve here, since it
    // needs the layout itself.
    const kadenzo::tools::KitStandLayout layout([](const QString& kit, const QString& name)
                                                { return pieceFor(kit, name).size; });
    QSet<QString> done;
    for (const auto& part : kadenzo::seed::parts())
    {
        const QString file = QString::fromStdString(part.at(1));
        // Parts without a picture are passed over, and a picture named by several parts is drawn
        // just once.
        if (!file.endsWith(QLatin1String("/image.png")) || done.contains(file))
        {
            continue;
        }
        done.insert(file);
        const QStringList folders = file.split(QLatin1Char('/'));
        // The second and third folders of the path are the kit and the piece:
        // "a/Rock/Snare/image.png" gives Rock and Snare.
        const Piece piece = fittedPiece(layout, folders.value(1), folders.value(2));
        const QString base = out + file;
        // Cutting off the file name leaves the folder with its slash, so the same example becomes
        // "a/Rock/Snare/3.0x/image.png".
        const QString high = out + file.chopped(int(qstrlen("image.png"))) + QStringLiteral("3.0x/image.png");
        if (!save(base, piece.size, 1, piece.draw) || !save(high, piece.size, 3, piece.draw))
        {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(base));
            return 1;
        }
    }
    // Each name is both the file's name and what iconFor chooses the drawing by. A name it does
    // not match is drawn as a plain tom, so a new icon needs a case there as well.
    const char* icons[] = {"crash-1", "hi-hat-closed", "hi-hat-open", "hi-hat-pedal",  "snare",
                           "kick",    "high-tom",      "low-tom",     "low-floor-tom", "high-floor-tom",
                           "ride",    "china",         "crash-2"};
    for (const char* icon : icons)
    {
        const QString name = QString::fromLatin1(icon) + QStringLiteral(".png");
        const Draw draw = iconFor(QString::fromLatin1(icon));
        // Icons are also written at 2x, unlike the pieces, which gives files of 40, 80 and 120
        // pixels a side. The first failed write ends the run with an error code.
        if (!save(out + QStringLiteral("images/highway/") + name, QSizeF(40, 40), 1, draw) ||
            !save(out + QStringLiteral("images/highway/2.0x/") + name, QSizeF(40, 40), 2, draw) ||
            !save(out + QStringLiteral("images/highway/3.0x/") + name, QSizeF(40, 40), 3, draw))
        {
            return 1;
        }
    }
    return 0;
}
