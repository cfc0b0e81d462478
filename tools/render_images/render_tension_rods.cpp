// Draws the four tension rods of a chapter level's reward: the static
// images ("highway/[density/]tension-rod-static-<k>.png", 66 × 104 logical)
// and their build-up animations as animated WebP files
// ("highway/2.0x/tension-rod-<k>.webp", 38 frames): the threaded shaft
// screws down into its lug, the T-head turns in and a glint runs along the
// chrome. The last frame is the static image. Each rod has its own collar
// colour. The frames go through img2webp (Debian's webp).
//
// Usage: kadenzo_render_tension_rods <assets folder> <img2webp> <work folder>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QProcess>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{

// Shown for 26 ms each, the frames last 988 ms in all.
constexpr int kFrames = 38;
constexpr double kWidth = 66.0;
constexpr double kHeight = 104.0;
const QRgb kCollars[4] = {0xFF007FD5, 0xFF00A21F, 0xFFFF9D00, 0xFFC8A900};

// Fast at first, then slowing: halfway gives 0.875. Input beyond 1 is held at 1, which lets the
// caller pass t / 0.7 and have the rod stay in place afterwards.
double easeOut(double t)
{
    t = std::clamp(t, 0.0, 1.0);
    return 1.0 - std::pow(1.0 - t, 3.0);
}

// The shading runs only from left to right, which makes a flat rectangle look like a round bar.
// The limits are in the painter's coordinates and should match the edges of the filled shape.
QLinearGradient chrome(double left, double right)
{
    QLinearGradient gradient(left, 0, right, 0);
    gradient.setColorAt(0.0, QColor(0x7A, 0x7F, 0x86));
    gradient.setColorAt(0.35, QColor(0xF4, 0xF6, 0xF8));
    gradient.setColorAt(0.55, QColor(0xC9, 0xCE, 0xD4));
    gradient.setColorAt(1.0, QColor(0x5C, 0x61, 0x68));
    return gradient;
}

// One rod in logical units: `screw` 0..1 how far the shaft is in, `turn`
// the head's turn in degrees, `glint` the glint's place (negative: none).
void drawRod(QPainter& painter, int rod, double screw, double turn, double glint)
{
    const double cx = kWidth / 2;
    const QColor collar = QColor::fromRgba(kCollars[rod]);
    // The lug the rod screws into.
    QPainterPath lug;
    lug.addRoundedRect(QRectF(cx - 15, 80, 30, 20), 6, 6);
    QLinearGradient lugShade(0, 80, 0, 100);
    lugShade.setColorAt(0, QColor(0x9A, 0xA0, 0xA8));
    lugShade.setColorAt(1, QColor(0x4E, 0x53, 0x5A));
    painter.fillPath(lug, lugShade);
    painter.fillRect(QRectF(cx - 6, 80, 12, 4), QColor(0x30, 0x33, 0x38));

    // The shaft, lowered from above as it screws in.
    const double lift = (1.0 - screw) * 30.0;
    const double shaftTop = 22 - lift;
    // The bottom stays fixed while the top moves from -8 to 22, so the shaft gets shorter instead
    // of sliding. The clip at 82 ends it inside the dark mouth of the lug, between 80 and 84.
    const double shaftBottom = 84;
    painter.save();
    painter.setClipRect(QRectF(0, 0, kWidth, 82));
    painter.fillRect(QRectF(cx - 5, shaftTop, 10, shaftBottom - shaftTop), chrome(cx - 5, cx + 5));
    painter.setPen(QPen(QColor(0x55, 0x5A, 0x61, 140), 1));
    // A turn of 30 degrees moves the thread by one unit, and after 90 degrees the pattern of 3
    // repeats. The remainder keeps the first line within one pitch, so the plain part above the
    // thread does not drift.
    const double threadShift = std::fmod(turn / 30.0, 3.0);
    for (double y = shaftTop + 30 + threadShift; y < shaftBottom; y += 3)
    {
        painter.drawLine(QPointF(cx - 5, y), QPointF(cx + 5, y - 1.5));
    }
    painter.restore();

    // The collar and the T-head, turned around the shaft.
    const double headY = shaftTop - 10;
    QPainterPath collarPath;
    collarPath.addRoundedRect(QRectF(cx - 10, headY + 10, 20, 8), 3, 3);
    painter.fillPath(collarPath, collar);
    painter.fillRect(QRectF(cx - 10, headY + 10, 20, 2), collar.lighter(140));
    // The bar seen from the side as it turns: 30 units wide at 0 degrees, 8 at 90. The absolute
    // value is there because the back looks like the front. At its narrowest it disappears behind
    // the 12-unit post.
    const double span = 22 * std::abs(std::cos(turn * M_PI / 180.0)) + 8;
    QPainterPath head;
    head.addRoundedRect(QRectF(cx - span / 2, headY - 2, span, 12), 4, 4);
    head.addRoundedRect(QRectF(cx - 6, headY - 6, 12, 16), 3, 3);
    // The two boxes overlap, and the path's default fill rule would leave a hole there.
    // Simplifying merges them into one shape, which also keeps inner edges out of the outline.
    painter.fillPath(head.simplified(), chrome(cx - span / 2, cx + span / 2));
    painter.setPen(QPen(QColor(0x44, 0x48, 0x4E), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(head.simplified());

    if (glint >= 0)
    {
        // Travels from the head down to the shaft's end: with the rod fully in, from y = 12 to 84,
        // so 0.5 is at 48. The clip keeps the glow off the lug.
        const double y = shaftTop - 10 + glint * (shaftBottom - shaftTop + 10);
        QLinearGradient shine(0, y - 8, 0, y + 8);
        shine.setColorAt(0, QColor(255, 255, 255, 0));
        shine.setColorAt(0.5, QColor(255, 255, 255, 200));
        shine.setColorAt(1, QColor(255, 255, 255, 0));
        painter.save();
        painter.setClipRect(QRectF(0, 0, kWidth, 82));
        painter.fillRect(QRectF(cx - 12, y - 8, 24, 16), shine);
        painter.restore();
    }
}

QImage image(double scale, int rod, double screw, double turn, double glint, double alpha)
{
    QImage result(int(std::lround(kWidth * scale)), int(std::lround(kHeight * scale)),
                  QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(scale, scale);
    // Multiplies into everything drawRod paints, since that method sets no opacity of its own.
    // Scaling beforehand lets it work in 66 × 104 units at any density.
    painter.setOpacity(alpha);
    drawRod(painter, rod, screw, turn, glint);
    painter.end();
    return result;
}

QImage frame(int rod, int index)
{
    // Dividing by one less than the count makes the last index, 37, exactly 1. The fade-in is done
    // from frame 6, the screwing from frame 26, and the glint uses the rest.
    const double t = double(index) / (kFrames - 1);
    const double screw = easeOut(t / 0.7);
    // One and a half turns that unwind to 0 along with the screw, so head and shaft come to rest
    // together.
    const double turn = (1.0 - screw) * 540.0;
    const double glint = t > 0.7 ? (t - 0.7) / 0.3 : -1.0;
    const double alpha = std::min(1.0, t / 0.15);
    // Without the glint the last frame has the same arguments as the static 2.0x picture, so
    // swapping one for the other shows no jump.
    return image(2.0, rod, screw, turn, index == kFrames - 1 ? -1.0 : glint, alpha);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (argc != 4)
    {
        std::fprintf(stderr, "usage: kadenzo_render_tension_rods <assets folder> <img2webp> <work folder>\n");
        return 2;
    }
    const QString highway = QString::fromLocal8Bit(argv[1]) + QStringLiteral("/assets/images/highway");
    const QString encoder = QString::fromLocal8Bit(argv[2]);
    const QString work = QString::fromLocal8Bit(argv[3]);
    for (const QString& folder :
         {highway, highway + QStringLiteral("/2.0x"), highway + QStringLiteral("/3.0x"), work})
    {
        if (!QDir().mkpath(folder))
        {
            std::fprintf(stderr, "cannot create %s\n", qPrintable(folder));
            return 1;
        }
    }
    for (int rod = 0; rod < 4; ++rod)
    {
        const QString name = QStringLiteral("tension-rod-static-%1.png").arg(rod + 1);
        const struct
        {
            QString folder;
            double scale;
        } densities[] = {{highway, 1.0},
                         {highway + QStringLiteral("/2.0x"), 2.0},
                         {highway + QStringLiteral("/3.0x"), 3.0}};
        for (const auto& density : densities)
        {
            // The finished pose: fully in, no turn, no glint, opaque.
            if (!image(density.scale, rod, 1.0, 0.0, -1.0, 1.0)
                     .save(density.folder + QLatin1Char('/') + name, "PNG"))
            {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(name));
                return 1;
            }
        }
        // Played once, so the animation stops on its last frame. These settings stand before the
        // images because img2webp applies them to the frames that follow.
        QStringList arguments{QStringLiteral("-loop"), QStringLiteral("1"), QStringLiteral("-lossy"),
                              QStringLiteral("-q"), QStringLiteral("85")};
        for (int i = 0; i < kFrames; ++i)
        {
            // The frame number needs no leading zeros: the order comes from the argument list, not
            // from sorting names.
            const QString path = QStringLiteral("%1/tension-rod-%2-%3.png").arg(work).arg(rod + 1).arg(i);
            // Frames for the encoder only: stored, not compressed.
            if (!frame(rod, i).save(path, "PNG", 100))
            {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
                return 1;
            }
            arguments << QStringLiteral("-d") << QStringLiteral("26") << path;
        }
        // Written only to the 2.0x folder, because frame draws at scale 2.0, which is 132 × 208
        // pixels.
        arguments << QStringLiteral("-o")
                  << QStringLiteral("%1/2.0x/tension-rod-%2.webp").arg(highway).arg(rod + 1);
        if (QProcess::execute(encoder, arguments) != 0)
        {
            std::fprintf(stderr, "img2webp failed for rod %d\n", rod + 1);
            return 1;
        }
    }
    return 0;
}
