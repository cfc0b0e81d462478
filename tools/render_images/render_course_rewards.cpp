// Draws the rewards of the courses into "assets/images/courses/":
//
// - the drum head seen from above, 375 × 432 logical at 1x, 2x and 3x:
//   "drum-head-big.png" (a coated head whose colours run clockwise from
//   12 o'clock round a chrome hoop), "drum-head-big-shadow.png" (its soft
//   shadow) and "drum-head-mask.png" (the round centre label where the cover
//   art or the grey face shows, centred 125 below the mask's top);
// - the eight tension rods around the rim, each in its box of the head's
//   artwork: "tension-rod-static-<n>.png" at 1x, 2x and 3x and the build-up
//   "2.0x/tension-rod-<n>.webp" (35 frames: empty, the rod slides in from
//   the outside, its bolt turns down, a glint runs along the chrome; the last
//   two frames are the static image);
// - the three drum keys, 96 × 152 logical: "drum-key-<metal>-static.png" at
//   1x, 2x and 3x and "2.0x/drum-key-<metal>.webp" (29 frames: empty, the
//   key drops in spinning, a shine sweeps over it, sparks; the last frame is
//   the static image).
//
// The frames go through img2webp (Debian's webp).
//
// Usage: kadenzo_render_course_rewards <assets folder> <img2webp> <work folder>
#include <QConicalGradient>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QProcess>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{

constexpr double kArtWidth = 375.0;
constexpr double kArtHeight = 432.0;
const QPointF kCentre(187.5, 216.0);
constexpr double kHeadRadius = 124.0;
constexpr double kHoopOuter = 138.0;
constexpr double kLabelRadius = 90.5;
constexpr double kMaskTop = 91.0; // where the masked layer sits in the artwork

constexpr int kRodFrames = 35;
constexpr int kKeyFrames = 29;
constexpr double kKeyWidth = 96.0;
constexpr double kKeyHeight = 152.0;

// The rods' boxes in the artwork, rod 1 first, clockwise from the top.
const QRectF kRodBoxes[8] = {
    {200, -2, 104, 140}, {263, 113, 120, 84}, {264, 234, 120, 84}, {211, 298, 161, 113},
    {73, 293, 97, 113},  {-6, 237, 113, 84},  {-12, 105, 120, 90}, {75, 9, 91, 127},
};

// The head's colours, clockwise from 12 o'clock: one per eighth.
const QRgb kHues[8] = {0xFF007FD5, 0xFF00A8C8, 0xFF00B36B, 0xFF8CC800,
                       0xFFFFC400, 0xFFFF8A00, 0xFFF0435A, 0xFF9B4FD8};

struct Metal
{
    const char* name;
    QRgb dark;
    QRgb mid;
    QRgb light;
};

const Metal kMetals[3] = {
    {"bronze", 0xFF6E3A12, 0xFFC0762F, 0xFFF3C08A},
    {"silver", 0xFF5E656D, 0xFFB9C0C8, 0xFFF7F9FB},
    {"gold", 0xFF7A5C00, 0xFFD9AE1E, 0xFFFFF0A0},
};

double clamp01(double t)
{
    return std::clamp(t, 0.0, 1.0);
}

double easeOut(double t)
{
    return 1.0 - std::pow(1.0 - clamp01(t), 3.0);
}

double smooth(double t)
{
    t = clamp01(t);
    return t * t * (3.0 - 2.0 * t);
}

QImage canvas(double width, double height, double scale)
{
    QImage image(int(std::lround(width * scale)), int(std::lround(height * scale)),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

QLinearGradient chrome(const QPointF& from, const QPointF& to)
{
    QLinearGradient gradient(from, to);
    gradient.setColorAt(0.0, QColor(0x6E, 0x74, 0x7C));
    gradient.setColorAt(0.3, QColor(0xF4, 0xF6, 0xF8));
    gradient.setColorAt(0.55, QColor(0xC4, 0xCA, 0xD1));
    gradient.setColorAt(1.0, QColor(0x55, 0x5A, 0x61));
    return gradient;
}

// --- The drum head ---------------------------------------------------------

void drawHead(QPainter& painter)
{
    // The shell's edge just outside the hoop.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x2A, 0x2D, 0x33));
    painter.drawEllipse(kCentre, kHoopOuter + 5, kHoopOuter + 5);

    // The hoop: a chrome ring.
    QConicalGradient hoop(kCentre, 135);
    hoop.setColorAt(0.0, QColor(0xF5, 0xF7, 0xFA));
    hoop.setColorAt(0.2, QColor(0x80, 0x86, 0x8E));
    hoop.setColorAt(0.45, QColor(0xE2, 0xE6, 0xEB));
    hoop.setColorAt(0.7, QColor(0x6A, 0x70, 0x78));
    hoop.setColorAt(0.85, QColor(0xD6, 0xDB, 0xE0));
    hoop.setColorAt(1.0, QColor(0xF5, 0xF7, 0xFA));
    QPainterPath ring;
    ring.addEllipse(kCentre, kHoopOuter, kHoopOuter);
    ring.addEllipse(kCentre, kHeadRadius, kHeadRadius);
    painter.fillPath(ring, hoop);
    painter.setPen(QPen(QColor(0x3C, 0x40, 0x46, 150), 1.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(kCentre, kHoopOuter - 0.5, kHoopOuter - 0.5);
    painter.drawEllipse(kCentre, kHeadRadius + 0.5, kHeadRadius + 0.5);
    painter.setPen(QPen(QColor(255, 255, 255, 120), 1.2));
    painter.drawEllipse(kCentre, (kHoopOuter + kHeadRadius) / 2, (kHoopOuter + kHeadRadius) / 2);

    // The coated head: the eighths' colours running clockwise from the top
    // (a conical gradient runs counter-clockwise from 3 o'clock).
    QConicalGradient colours(kCentre, 90);
    for (int k = 0; k <= 16; ++k)
    {
        const double position = k / 16.0;
        const int eighth = (8 - (k + 1) / 2) % 8;
        colours.setColorAt(position, QColor::fromRgba(kHues[eighth]));
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(colours);
    painter.drawEllipse(kCentre, kHeadRadius, kHeadRadius);

    // The coating's sheen: lighter in the middle, darker at the collar.
    QRadialGradient sheen(kCentre, kHeadRadius, kCentre - QPointF(34, 40));
    sheen.setColorAt(0.0, QColor(255, 255, 255, 110));
    sheen.setColorAt(0.55, QColor(255, 255, 255, 20));
    sheen.setColorAt(0.88, QColor(0, 0, 0, 30));
    sheen.setColorAt(1.0, QColor(0, 0, 0, 90));
    painter.setBrush(sheen);
    painter.drawEllipse(kCentre, kHeadRadius, kHeadRadius);

    // The collar's fine rings where the head bends over the edge.
    painter.setBrush(Qt::NoBrush);
    for (int k = 0; k < 3; ++k)
    {
        painter.setPen(QPen(QColor(255, 255, 255, 46 - 12 * k), 1.0));
        const double r = kHeadRadius - 6 - 4 * k;
        painter.drawEllipse(kCentre, r, r);
    }
    // The label's seat.
    painter.setPen(QPen(QColor(0, 0, 0, 50), 2.0));
    painter.drawEllipse(kCentre, kLabelRadius + 2, kLabelRadius + 2);
}

QImage drumHead(double scale)
{
    QImage image = canvas(kArtWidth, kArtHeight, scale);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(scale, scale);
    drawHead(painter);
    return image;
}

QImage drumHeadShadow(double scale)
{
    QImage image = canvas(kArtWidth, kArtHeight, scale);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(scale, scale);
    const QPointF centre = kCentre + QPointF(0, 14);
    const double radius = kHoopOuter + 34;
    QRadialGradient shadow(centre, radius);
    shadow.setColorAt(0.0, QColor(0, 0, 0, 230));
    shadow.setColorAt((kHoopOuter - 6) / radius, QColor(0, 0, 0, 200));
    shadow.setColorAt((kHoopOuter + 14) / radius, QColor(0, 0, 0, 70));
    shadow.setColorAt(1.0, QColor(0, 0, 0, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(shadow);
    painter.drawEllipse(centre, radius, radius);
    return image;
}

// White where the masked layer shows: the round label of the head, laid in
// the masked layer's own frame (which starts 91 down the artwork).
QImage drumHeadMask(double scale)
{
    QImage image = canvas(kArtWidth, kArtHeight, scale);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(scale, scale);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(kCentre - QPointF(0, kMaskTop), kLabelRadius, kLabelRadius);
    return image;
}

// --- The tension rods ------------------------------------------------------

struct RodPose
{
    double slide = 0.0;  // how far out along the rod's axis, in units
    double turn = 0.0;   // the bolt's turn in degrees
    double glint = -1.0; // the glint's place along the rod, 0..1; negative: none
    double alpha = 1.0;
};

constexpr double kRodLength = 78.0;
constexpr double kBoltRadius = 128.0; // where the bolt sits on the hoop

// The rod's direction from the head's centre through its box, in degrees.
double rodAngle(int rod)
{
    const QPointF d = kRodBoxes[rod].center() - kCentre;
    return std::atan2(d.y(), d.x()) * 180.0 / M_PI;
}

// The largest scale (at most 1) at which the rod, bolt on the hoop, stays
// inside its box: the rod's drawing along +x from 0 (bolt) to kRodLength,
// 30 wide, turned by the rod's angle.
double rodFit(int rod)
{
    const QRectF box = kRodBoxes[rod];
    QTransform transform;
    transform.translate(kCentre.x(), kCentre.y());
    transform.rotate(rodAngle(rod));
    transform.translate(kBoltRadius, 0);
    double scale = 1.0;
    for (int step = 0; step < 40; ++step)
    {
        QTransform scaled = QTransform::fromScale(scale, scale) * transform;
        const QRectF bounds = scaled.mapRect(QRectF(-14, -16, kRodLength + 16, 32));
        if (box.adjusted(-0.5, -0.5, 0.5, 0.5).contains(bounds))
        {
            break;
        }
        scale *= 0.97;
    }
    return scale;
}

// One rod along +x: the bolt at 0 on the hoop's claw, the threaded shaft
// and the lug on the shell at the outer end.
void drawRodShape(QPainter& painter, int rod, const RodPose& pose)
{
    const QColor washer = QColor::fromRgba(kHues[rod]);
    // The lug on the shell: a rounded casing with its mount screws.
    QPainterPath lug;
    lug.addRoundedRect(QRectF(kRodLength - 34, -13, 34, 26), 9, 9);
    QLinearGradient lugShade(0, -13, 0, 13);
    lugShade.setColorAt(0.0, QColor(0xE9, 0xEC, 0xF0));
    lugShade.setColorAt(0.45, QColor(0xA4, 0xAB, 0xB3));
    lugShade.setColorAt(1.0, QColor(0x4A, 0x4F, 0x56));
    painter.setPen(QPen(QColor(0x32, 0x36, 0x3B), 1.0));
    painter.setBrush(lugShade);
    painter.drawPath(lug);
    painter.setBrush(QColor(0x3A, 0x3E, 0x44));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPointF(kRodLength - 8, 0), 2.4, 2.4);

    painter.save();
    painter.translate(-pose.slide, 0);
    // The shaft, with its threads moving as the bolt turns.
    const QRectF shaft(4, -4, kRodLength - 30, 8);
    painter.fillRect(shaft, chrome(QPointF(0, -4), QPointF(0, 4)));
    painter.setPen(QPen(QColor(0x50, 0x55, 0x5C, 150), 0.9));
    const double shift = std::fmod(pose.turn / 40.0, 3.0);
    for (double x = shaft.left() + 14 + shift; x < shaft.right(); x += 3.0)
    {
        painter.drawLine(QPointF(x, -4), QPointF(x - 1.4, 4));
    }
    // The hoop's claw under the bolt.
    QPainterPath claw;
    claw.addRoundedRect(QRectF(-8, -11, 18, 22), 4, 4);
    painter.setPen(QPen(QColor(0x3A, 0x3E, 0x44), 1.0));
    painter.setBrush(chrome(QPointF(0, -11), QPointF(0, 11)));
    painter.drawPath(claw);
    // The coloured washer and the bolt's square head, turned.
    painter.setBrush(washer);
    painter.setPen(QPen(washer.darker(150), 1.0));
    painter.drawEllipse(QPointF(0, 0), 9.5, 9.5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(washer.lighter(150));
    painter.drawEllipse(QPointF(-2, -2.5), 4, 3);
    painter.save();
    painter.rotate(pose.turn);
    QPainterPath bolt;
    bolt.addRoundedRect(QRectF(-6, -6, 12, 12), 2, 2);
    painter.setPen(QPen(QColor(0x33, 0x37, 0x3C), 0.9));
    painter.setBrush(chrome(QPointF(-6, -6), QPointF(6, 6)));
    painter.drawPath(bolt);
    painter.restore();

    if (pose.glint >= 0)
    {
        // It runs off the lug's outer end by the run's end.
        const double x = -10 + pose.glint * (kRodLength + 22);
        QLinearGradient shine(x - 10, 0, x + 10, 0);
        shine.setColorAt(0.0, QColor(255, 255, 255, 0));
        shine.setColorAt(0.5, QColor(255, 255, 255, 210));
        shine.setColorAt(1.0, QColor(255, 255, 255, 0));
        painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
        painter.fillRect(QRectF(x - 10, -16, 20, 32), shine);
    }
    painter.restore();
}

QImage rodImage(int rod, double scale, const RodPose& pose)
{
    const QRectF box = kRodBoxes[rod];
    QImage image = canvas(box.width(), box.height(), scale);
    if (pose.alpha <= 0)
    {
        return image;
    }
    // The rod on a layer of its own, so that the glint stays on the metal.
    QImage layer = image;
    QPainter painter(&layer);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(scale, scale);
    painter.translate(kCentre - box.topLeft());
    painter.rotate(rodAngle(rod));
    painter.translate(kBoltRadius, 0);
    const double fit = rodFit(rod);
    painter.scale(fit, fit);
    drawRodShape(painter, rod, pose);
    painter.end();
    QPainter out(&image);
    out.setOpacity(pose.alpha);
    out.drawImage(0, 0, layer);
    return image;
}

RodPose rodFrame(int index)
{
    RodPose pose;
    if (index == 0)
    {
        pose.alpha = 0.0;
        return pose;
    }
    // A new rod's run stops on the second-last frame: both last frames are
    // the rod at rest, as the static image shows it.
    if (index >= kRodFrames - 2)
    {
        return pose;
    }
    const double t = double(index) / (kRodFrames - 3);
    pose.alpha = clamp01(t / 0.2);
    pose.slide = -26.0 * (1.0 - easeOut(t / 0.5));
    pose.turn = 720.0 * (1.0 - smooth((t - 0.1) / 0.6));
    pose.glint = t > 0.66 ? (t - 0.66) / 0.34 : -1.0;
    return pose;
}

// --- The drum keys ---------------------------------------------------------

struct KeyPose
{
    double drop = 0.0; // units above its place
    double spin = 1.0; // horizontal squash, cos of the turn (negative: back)
    double grow = 1.0;
    double shine = -1.0; // the shine's place, 0..1; negative: none
    double sparks = 0.0; // 0..1 the sparks' life; 0: none
    double alpha = 1.0;
};

// A drum key standing up in its 96 × 152 box: wings on top with the ring
// hole, the barrel below, the square socket at the foot.
QPainterPath keyShape()
{
    QPainterPath wings;
    wings.moveTo(48, 8);
    wings.cubicTo(70, 8, 90, 14, 90, 30);
    wings.cubicTo(90, 46, 74, 56, 58, 60);
    wings.lineTo(38, 60);
    wings.cubicTo(22, 56, 6, 46, 6, 30);
    wings.cubicTo(6, 14, 26, 8, 48, 8);
    wings.closeSubpath();
    QPainterPath hole;
    hole.addEllipse(QPointF(48, 27), 8.5, 8.5);
    QPainterPath barrel;
    barrel.addRoundedRect(QRectF(34, 54, 28, 84), 6, 6);
    QPainterPath foot;
    foot.addRoundedRect(QRectF(31, 124, 34, 22), 7, 7);
    return wings.united(barrel).united(foot).subtracted(hole);
}

void drawKey(QPainter& painter, const Metal& metal)
{
    const QColor dark = QColor::fromRgba(metal.dark);
    const QColor mid = QColor::fromRgba(metal.mid);
    const QColor light = QColor::fromRgba(metal.light);
    const QPainterPath shape = keyShape();
    QLinearGradient body(6, 0, 90, 0);
    body.setColorAt(0.0, dark);
    body.setColorAt(0.28, light);
    body.setColorAt(0.5, mid);
    body.setColorAt(0.78, light);
    body.setColorAt(1.0, dark);
    painter.setPen(QPen(dark.darker(130), 1.6));
    painter.setBrush(body);
    painter.drawPath(shape);

    // The wings' bevel.
    QPainterPath bevel;
    bevel.moveTo(48, 13);
    bevel.cubicTo(68, 13, 85, 18, 85, 30);
    bevel.cubicTo(85, 42, 72, 50, 58, 54);
    bevel.lineTo(38, 54);
    bevel.cubicTo(24, 50, 11, 42, 11, 30);
    bevel.cubicTo(11, 18, 28, 13, 48, 13);
    painter.setPen(QPen(QColor(255, 255, 255, 120), 1.4));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(bevel);
    painter.setPen(QPen(dark, 1.4));
    painter.drawEllipse(QPointF(48, 27), 8.5, 8.5);

    // The barrel's rings and the socket.
    for (double y : {70.0, 76.0, 116.0})
    {
        painter.setPen(QPen(dark, 1.4));
        painter.drawLine(QPointF(35, y), QPointF(61, y));
        painter.setPen(QPen(QColor(255, 255, 255, 140), 1.0));
        painter.drawLine(QPointF(35, y + 1.5), QPointF(61, y + 1.5));
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(dark.darker(160));
    painter.drawRoundedRect(QRectF(41, 136, 14, 7), 1.5, 1.5);
    QLinearGradient gleam(0, 60, 0, 140);
    gleam.setColorAt(0, QColor(255, 255, 255, 90));
    gleam.setColorAt(1, QColor(255, 255, 255, 0));
    painter.setBrush(gleam);
    painter.drawRoundedRect(QRectF(39, 58, 5, 76), 2.5, 2.5);
}

void drawSpark(QPainter& painter, const QPointF& at, double size, double alpha)
{
    QPainterPath star;
    star.moveTo(at + QPointF(0, -size));
    star.quadTo(at, at + QPointF(size, 0));
    star.quadTo(at, at + QPointF(0, size));
    star.quadTo(at, at + QPointF(-size, 0));
    star.quadTo(at, at + QPointF(0, -size));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, int(255 * clamp01(alpha))));
    painter.drawPath(star);
}

QImage keyImage(const Metal& metal, double scale, const KeyPose& pose)
{
    QImage image = canvas(kKeyWidth, kKeyHeight, scale);
    if (pose.alpha <= 0)
    {
        return image;
    }
    QImage layer = image;
    {
        QPainter painter(&layer);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(scale, scale);
        painter.translate(kKeyWidth / 2, kKeyHeight / 2 - pose.drop);
        painter.scale(pose.grow * std::max(0.04, std::abs(pose.spin)), pose.grow);
        painter.translate(-kKeyWidth / 2, -kKeyHeight / 2);
        drawKey(painter, metal);
        if (pose.spin < 0)
        {
            // The back of the key: the same metal, a shade darker.
            painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
            painter.fillRect(QRectF(0, 0, kKeyWidth, kKeyHeight), QColor(0, 0, 0, 60));
        }
        if (pose.shine >= 0)
        {
            const double x = -30 + pose.shine * (kKeyWidth + 60);
            QLinearGradient shine(x - 18, 0, x + 18, 40);
            shine.setColorAt(0.0, QColor(255, 255, 255, 0));
            shine.setColorAt(0.5, QColor(255, 255, 255, 190));
            shine.setColorAt(1.0, QColor(255, 255, 255, 0));
            painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
            painter.fillRect(QRectF(0, 0, kKeyWidth, kKeyHeight), shine);
        }
    }
    QPainter out(&image);
    out.setRenderHint(QPainter::Antialiasing);
    out.setOpacity(pose.alpha);
    out.drawImage(0, 0, layer);
    if (pose.sparks > 0)
    {
        out.setOpacity(1.0);
        out.scale(scale, scale);
        const QPointF places[4] = {{16, 20}, {84, 52}, {22, 104}, {76, 132}};
        for (int k = 0; k < 4; ++k)
        {
            const double life = clamp01(pose.sparks * 1.6 - k * 0.18);
            const double size = 7.0 * std::sin(life * M_PI);
            if (size > 0.2)
            {
                drawSpark(out, places[k], size, 1.0);
            }
        }
    }
    return image;
}

KeyPose keyFrame(int index)
{
    KeyPose pose;
    if (index == 0)
    {
        pose.alpha = 0.0;
        return pose;
    }
    if (index >= kKeyFrames - 1)
    {
        return pose;
    }
    const double t = double(index) / (kKeyFrames - 1);
    const double land = easeOut(t / 0.55);
    pose.alpha = clamp01(t / 0.15);
    pose.drop = 46.0 * (1.0 - land);
    pose.grow = 1.0 + 0.3 * (1.0 - land);
    pose.spin = std::cos((1.0 - land) * 4.0 * M_PI);
    pose.shine = t > 0.55 ? (t - 0.55) / 0.35 : -1.0;
    pose.sparks = t > 0.6 ? (t - 0.6) / 0.4 : 0.0;
    return pose;
}

// --- Output ----------------------------------------------------------------

struct Density
{
    QString folder;
    double scale;
};

bool save(const QImage& image, const QString& path)
{
    if (!image.save(path, "PNG"))
    {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

bool encode(const QString& encoder, const QList<QImage>& frames, int delayMs, const QString& work,
            const QString& stem, const QString& out)
{
    QStringList arguments{QStringLiteral("-loop"), QStringLiteral("1"), QStringLiteral("-lossy"),
                          QStringLiteral("-q"), QStringLiteral("85")};
    for (int i = 0; i < frames.size(); ++i)
    {
        const QString path = QStringLiteral("%1/%2-%3.png").arg(work, stem).arg(i);
        // Frames for the encoder only: stored, not compressed.
        if (!frames[i].save(path, "PNG", 100))
        {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return false;
        }
        arguments << QStringLiteral("-d") << QString::number(delayMs) << path;
    }
    arguments << QStringLiteral("-o") << out;
    if (QProcess::execute(encoder, arguments) != 0)
    {
        std::fprintf(stderr, "img2webp failed for %s\n", qPrintable(out));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (argc != 4)
    {
        std::fprintf(stderr,
                     "usage: kadenzo_render_course_rewards <assets folder> <img2webp> <work folder>\n");
        return 2;
    }
    const QString courses = QString::fromLocal8Bit(argv[1]) + QStringLiteral("/assets/images/courses");
    const QString encoder = QString::fromLocal8Bit(argv[2]);
    const QString work = QString::fromLocal8Bit(argv[3]);
    const Density densities[] = {{courses + QLatin1Char('/'), 1.0},
                                 {courses + QStringLiteral("/2.0x/"), 2.0},
                                 {courses + QStringLiteral("/3.0x/"), 3.0}};
    for (const QString& folder : {densities[0].folder, densities[1].folder, densities[2].folder, work})
    {
        if (!QDir().mkpath(folder))
        {
            std::fprintf(stderr, "cannot create %s\n", qPrintable(folder));
            return 1;
        }
    }

    for (const Density& density : densities)
    {
        if (!save(drumHead(density.scale), density.folder + QStringLiteral("drum-head-big.png")) ||
            !save(drumHeadShadow(density.scale),
                  density.folder + QStringLiteral("drum-head-big-shadow.png")) ||
            !save(drumHeadMask(density.scale), density.folder + QStringLiteral("drum-head-mask.png")))
        {
            return 1;
        }
        for (int rod = 0; rod < 8; ++rod)
        {
            if (!save(rodImage(rod, density.scale, RodPose()),
                      density.folder + QStringLiteral("tension-rod-static-%1.png").arg(rod + 1)))
            {
                return 1;
            }
        }
        for (const Metal& metal : kMetals)
        {
            if (!save(keyImage(metal, density.scale, KeyPose()),
                      density.folder +
                          QStringLiteral("drum-key-%1-static.png").arg(QLatin1String(metal.name))))
            {
                return 1;
            }
        }
    }

    // A rod's 34 steps run in 500 ms; a key's 28 in 1 s.
    for (int rod = 0; rod < 8; ++rod)
    {
        QList<QImage> frames;
        for (int i = 0; i < kRodFrames; ++i)
        {
            frames.append(rodImage(rod, 2.0, rodFrame(i)));
        }
        if (!encode(encoder, frames, 15, work, QStringLiteral("course-rod-%1").arg(rod + 1),
                    densities[1].folder + QStringLiteral("tension-rod-%1.webp").arg(rod + 1)))
        {
            return 1;
        }
    }
    for (const Metal& metal : kMetals)
    {
        QList<QImage> frames;
        for (int i = 0; i < kKeyFrames; ++i)
        {
            frames.append(keyImage(metal, 2.0, keyFrame(i)));
        }
        if (!encode(encoder, frames, 36, work, QStringLiteral("drum-key-%1").arg(QLatin1String(metal.name)),
                    densities[1].folder + QStringLiteral("drum-key-%1.webp").arg(QLatin1String(metal.name))))
        {
            return 1;
        }
    }
    return 0;
}
