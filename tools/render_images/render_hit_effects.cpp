// Draws the nine hit effects of the play-along stick animation as animated
// WebP files ("highway/2.0x/hit-*.webp"): 35 frames of a burst in the drum's
// highway colour, a flash at the stick's point, an expanding ring and
// sparks; cymbals ring in a tilted ellipse with more, finer sparks; the
// foot effects spread flat, like a pedal's thump on the floor. The frames go
// through img2webp (Debian's webp).
//
// Usage: kadenzo_render_hit_effects <assets folder> <img2webp> <work folder>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QProcess>
#include <QRadialGradient>

#include <cmath>
#include <cstdio>

namespace
{

constexpr int kFrames = 35; // the stick animation's frame span
constexpr int kSize = 200;  // pixels at 2x: 100 logical

enum class Shape
{
    drum,
    cymbal,
    foot,
};

struct Effect
{
    const char* file;
    QRgb color;
    Shape shape;
    double turn; // degrees, so the sparks of two drums do not line up
};

const Effect kEffects[] = {
    {"hit-tom", 0xFFFFCE00, Shape::drum, 0.0},         {"hit-tom-2", 0xFFFF9900, Shape::drum, 12.0},
    {"hit-hihat", 0xFF7B00CC, Shape::cymbal, 0.0},     {"hit-ride", 0xFF00D99F, Shape::cymbal, 9.0},
    {"hit-snare", 0xFF007FD5, Shape::drum, 22.5},      {"hit-foot-kick", 0xFF00D900, Shape::foot, 0.0},
    {"hit-foot-hihat", 0xFFE58787, Shape::foot, 15.0}, {"hit-floor-tom", 0xFFDE83DE, Shape::drum, 6.0},
    {"hit-crash", 0xFF7F7FDD, Shape::cymbal, 18.0},
};

QColor withAlpha(QRgb rgb, double alpha)
{
    QColor color = QColor::fromRgba(rgb);
    color.setAlphaF(float(std::clamp(alpha, 0.0, 1.0)));
    return color;
}

double easeOut(double t)
{
    return 1.0 - std::pow(1.0 - t, 3.0);
}

QImage frame(const Effect& effect, int index)
{
    QImage image(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const double t = double(index) / (kFrames - 1);
    const double grow = easeOut(t);
    const double fade = std::pow(1.0 - t, 1.4);
    const QPointF centre(kSize / 2.0, effect.shape == Shape::foot ? kSize * 0.62 : kSize / 2.0);
    const double radius = kSize * 0.46;
    // Ellipse squash: round drums, tilted cymbals, flat floor.
    const double squash = effect.shape == Shape::drum ? 1.0 : effect.shape == Shape::cymbal ? 0.55 : 0.32;

    painter.translate(centre);
    if (effect.shape == Shape::cymbal)
    {
        painter.rotate(-12.0);
    }

    // The flash: bright at once, gone within the first third.
    const double flash = std::max(0.0, 1.0 - t * 3.0);
    if (flash > 0.0)
    {
        const double r = radius * (0.22 + 0.18 * grow);
        QRadialGradient gradient(QPointF(0, 0), r);
        gradient.setColorAt(0.0, withAlpha(0xFFFFFFFF, 0.95 * flash));
        gradient.setColorAt(0.35, withAlpha(effect.color, 0.85 * flash));
        gradient.setColorAt(1.0, withAlpha(effect.color, 0.0));
        painter.setPen(Qt::NoPen);
        painter.setBrush(gradient);
        painter.drawEllipse(QRectF(-r, -r * squash, 2 * r, 2 * r * squash));
    }

    // The ring and a fainter echo behind it.
    for (int ring = 0; ring < 2; ++ring)
    {
        const double lag = ring * 0.18;
        const double local = std::clamp((t - lag) / (1.0 - lag), 0.0, 1.0);
        if (local <= 0.0)
        {
            continue;
        }
        const double r = radius * (0.25 + 0.72 * easeOut(local));
        const double width = kSize * (ring == 0 ? 0.045 : 0.025) * (1.0 - local) + 1.0;
        QPen pen(withAlpha(effect.color, (ring == 0 ? 0.9 : 0.5) * std::pow(1.0 - local, 1.3)), width);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QRectF(-r, -r * squash, 2 * r, 2 * r * squash));
    }

    // Sparks flying out and thinning.
    const int sparks = effect.shape == Shape::cymbal ? 14 : effect.shape == Shape::foot ? 8 : 10;
    for (int i = 0; i < sparks; ++i)
    {
        const double angle = (effect.turn + 360.0 * i / sparks) * M_PI / 180.0;
        const double inner = radius * (0.2 + 0.6 * grow);
        const double length = radius * (effect.shape == Shape::cymbal ? 0.16 : 0.22) * (1.0 - 0.6 * t);
        const QPointF direction(std::cos(angle), std::sin(angle) * squash);
        QPen pen(withAlpha(i % 2 == 0 ? effect.color : 0xFFFFFFFF, fade),
                 (effect.shape == Shape::cymbal ? 2.5 : 4.0) * (1.0 - 0.7 * t));
        pen.setCapStyle(Qt::RoundCap);
        painter.setPen(pen);
        painter.drawLine(direction * inner, direction * (inner + length));
    }
    painter.end();
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (argc != 4)
    {
        std::fprintf(stderr, "usage: kadenzo_render_hit_effects <assets folder> <img2webp> <work folder>\n");
        return 2;
    }
    const QString output = QString::fromLocal8Bit(argv[1]) + QStringLiteral("/assets/images/highway/2.0x");
    const QString encoder = QString::fromLocal8Bit(argv[2]);
    const QString work = QString::fromLocal8Bit(argv[3]);
    if (!QDir().mkpath(output) || !QDir().mkpath(work))
    {
        std::fprintf(stderr, "cannot create %s or %s\n", qPrintable(output), qPrintable(work));
        return 1;
    }
    for (const Effect& effect : kEffects)
    {
        QStringList arguments{QStringLiteral("-loop"), QStringLiteral("1"), QStringLiteral("-lossy"),
                              QStringLiteral("-q"), QStringLiteral("80")};
        for (int i = 0; i < kFrames; ++i)
        {
            const QString path = QStringLiteral("%1/%2-%3.png").arg(work, QLatin1String(effect.file)).arg(i);
            // Frames for the encoder only: stored, not compressed.
            if (!frame(effect, i).save(path, "PNG", 100))
            {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
                return 1;
            }
            arguments << QStringLiteral("-d") << QStringLiteral("20") << path;
        }
        arguments << QStringLiteral("-o")
                  << QStringLiteral("%1/%2.webp").arg(output, QLatin1String(effect.file));
        if (QProcess::execute(encoder, arguments) != 0)
        {
            std::fprintf(stderr, "img2webp failed for %s\n", effect.file);
            return 1;
        }
    }
    return 0;
}
