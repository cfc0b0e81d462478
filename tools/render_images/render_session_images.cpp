// Draws the play-along session's image assets in every display density:
// the count-in numbers 1 to 4 ("learn/countdown_*.png", white, tinted by the
// highway as each count-in beat fades) and the tempo-change icon
// ("highway/tempo-change.png", a metronome in the highway's notice colour).
//
// Usage: kadenzo_render_session_images <assets folder>
// writes <assets folder>/assets/images/{learn,highway}/[2.0x/|3.0x/]<file>.
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <cstdio>
#include <functional>

namespace
{

// A point on a circle, at `degrees` counter-clockwise from the x axis.
QPointF onCircle(QPointF centre, double radius, double degrees)
{
    const double radians = degrees * M_PI / 180.0;
    return {centre.x() + radius * std::cos(radians), centre.y() - radius * std::sin(radians)};
}

void arc(QPainterPath& path, QPointF centre, double radius, double startDegrees, double sweepDegrees)
{
    path.arcTo(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius), startDegrees,
               sweepDegrees);
}

// The numbers in a unit square, as strokes.
QPainterPath digit(int number)
{
    QPainterPath path;
    switch (number)
    {
    case 1:
        path.moveTo(0.39, 0.29);
        path.lineTo(0.54, 0.16);
        path.lineTo(0.54, 0.84);
        path.moveTo(0.40, 0.84);
        path.lineTo(0.68, 0.84);
        break;
    case 2:
    {
        const QPointF centre(0.5, 0.33);
        path.moveTo(onCircle(centre, 0.17, 160));
        arc(path, centre, 0.17, 160, -200);
        path.lineTo(0.33, 0.84);
        path.lineTo(0.69, 0.84);
        break;
    }
    case 3:
    {
        const QPointF upper(0.49, 0.32);
        const QPointF lower(0.49, 0.655);
        path.moveTo(onCircle(upper, 0.15, 150));
        arc(path, upper, 0.15, 150, -240);
        arc(path, lower, 0.185, 90, -250);
        break;
    }
    default:
        path.moveTo(0.60, 0.84);
        path.lineTo(0.60, 0.16);
        path.lineTo(0.31, 0.62);
        path.lineTo(0.71, 0.62);
        break;
    }
    return path;
}

// A metronome in a unit square: body, base, pendulum and its weight.
void metronome(QPainter& painter)
{
    QPainterPath body;
    body.moveTo(0.29, 0.86);
    body.lineTo(0.42, 0.14);
    body.lineTo(0.58, 0.14);
    body.lineTo(0.71, 0.86);
    body.closeSubpath();
    body.moveTo(0.33, 0.70);
    body.lineTo(0.67, 0.70);
    QPainterPath pendulum;
    pendulum.moveTo(0.5, 0.70);
    pendulum.lineTo(0.74, 0.22);
    painter.drawPath(body);
    painter.drawPath(pendulum);
    painter.setBrush(painter.pen().color());
    painter.drawEllipse(QPointF(0.63, 0.44), 0.055, 0.055);
}

bool render(const QString& path, int size, const std::function<void(QPainter&)>& draw)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(size, size);
        draw(painter);
    }
    QDir().mkpath(QFileInfo(path).path());
    return image.save(path, "PNG");
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <assets folder>\n", argv[0]);
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]) + QStringLiteral("/assets/images/");
    const char* const countIn[] = {"countdown_one.png", "countdown_two.png", "countdown_three.png",
                                   "countdown_four.png"};
    const std::pair<const char*, int> densities[] = {{"", 1}, {"2.0x/", 2}, {"3.0x/", 3}};
    bool ok = true;
    for (const auto& [folder, scale] : densities)
    {
        for (int number = 1; number <= 4; ++number)
        {
            ok &= render(
                root + QStringLiteral("learn/") + QLatin1String(folder) + QLatin1String(countIn[number - 1]),
                120 * scale,
                [number](QPainter& painter)
                {
                    painter.setPen(QPen(Qt::white, 0.11, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                    painter.drawPath(digit(number));
                });
        }
        ok &= render(root + QStringLiteral("highway/") + QLatin1String(folder) +
                         QStringLiteral("tempo-change.png"),
                     64 * scale,
                     [](QPainter& painter)
                     {
                         // The notice text's colour, 0xFF696969 at alpha 64, over
                         // the whole icon (overlapping strokes do not darken).
                         painter.setPen(QPen(QColor(0x69, 0x69, 0x69), 0.07, Qt::SolidLine, Qt::RoundCap,
                                             Qt::RoundJoin));
                         metronome(painter);
                         painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
                         painter.fillRect(QRectF(0, 0, 1, 1), QColor(0, 0, 0, 64));
                     });
    }
    if (!ok)
    {
        std::fprintf(stderr, "could not write the images below %s\n", qPrintable(root));
        return 1;
    }
    return 0;
}
