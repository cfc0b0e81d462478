// Draws the program's icon at build time: a snare drum with two crossed
// sticks on a rounded blue tile, 256 × 256 pixels with transparent corners,
// as a PNG: draw_program_icon <output.png>. The window shows it, and the
// desktop entry the app writes for kadenzo: links points at it. QtGui only
// (offscreen).
#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cstdio>

namespace
{
constexpr int kSize = 256;

const QColor kTileTop(0x1A, 0x96, 0xE8);
const QColor kTileBottom(0x00, 0x62, 0xA8);
const QColor kShell(0xFF, 0x16, 0x44);
const QColor kShellShade(0xB8, 0x00, 0x2A);
const QColor kHoop(0xF0, 0xF0, 0xF0);
const QColor kHoopShade(0xAC, 0xAC, 0xAC);
const QColor kHead(0xFF, 0xFF, 0xFF);
const QColor kHeadShade(0xE4, 0xEC, 0xF2);
const QColor kWood(0xE8, 0xC3, 0x8A);
const QColor kWoodShade(0xB0, 0x7A, 0x3C);

void drawStick(QPainter& painter, QPointF tip, double angle)
{
    painter.save();
    painter.translate(tip);
    painter.rotate(angle);
    // Along +y from the tip: the bead, the taper, then the shaft.
    QPainterPath stick;
    stick.moveTo(-3.0, 8.0);
    stick.lineTo(-6.5, 40.0);
    stick.lineTo(-6.5, 150.0);
    stick.quadTo(0.0, 156.0, 6.5, 150.0);
    stick.lineTo(6.5, 40.0);
    stick.lineTo(3.0, 8.0);
    stick.closeSubpath();
    QLinearGradient wood(-6.5, 0, 6.5, 0);
    wood.setColorAt(0.0, kWood);
    wood.setColorAt(1.0, kWoodShade);
    painter.setPen(Qt::NoPen);
    painter.setBrush(wood);
    painter.drawPath(stick);
    painter.setBrush(kWood);
    painter.drawEllipse(QRectF(-6.0, -2.0, 12.0, 14.0));
    painter.restore();
}

QImage icon()
{
    QImage image(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    // The tile, lit from above.
    QLinearGradient tile(0, 8, 0, kSize - 8);
    tile.setColorAt(0.0, kTileTop);
    tile.setColorAt(1.0, kTileBottom);
    painter.setPen(Qt::NoPen);
    painter.setBrush(tile);
    painter.drawRoundedRect(QRectF(8, 8, kSize - 16, kSize - 16), 52, 52);

    // The drum: the shell below, the head's ellipse on top.
    const QRectF head(48, 92, 160, 56);
    const double depth = 70;
    QPainterPath shell;
    shell.moveTo(head.left(), head.center().y());
    shell.lineTo(head.left(), head.center().y() + depth);
    shell.arcTo(head.translated(0, depth), 180, 180);
    shell.lineTo(head.right(), head.center().y());
    shell.closeSubpath();
    QLinearGradient shellLight(head.left(), 0, head.right(), 0);
    shellLight.setColorAt(0.0, kShellShade);
    shellLight.setColorAt(0.35, kShell);
    shellLight.setColorAt(1.0, kShellShade);
    painter.setBrush(shellLight);
    painter.drawPath(shell);

    // The lugs on the shell.
    painter.setBrush(kHoopShade);
    for (const double x : {70.0, 104.0, 152.0, 186.0})
    {
        painter.drawRoundedRect(QRectF(x - 4, head.center().y() + 24, 8, 24), 3, 3);
    }

    // The bottom hoop, then the top hoop around the head.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(kHoopShade, 7));
    painter.drawArc(head.translated(0, depth), 180 * 16, 180 * 16);
    QRadialGradient headLight(head.center() - QPointF(24, 10), head.width() * 0.6);
    headLight.setColorAt(0.0, kHead);
    headLight.setColorAt(1.0, kHeadShade);
    painter.setBrush(headLight);
    painter.setPen(QPen(kHoop, 7));
    painter.drawEllipse(head);

    // The sticks, crossed over the head.
    drawStick(painter, QPointF(86, 112), -38);
    drawStick(painter, QPointF(170, 112), 38);
    return image;
}
} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: draw_program_icon <output.png>\n");
        return 2;
    }
    const QString output = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(QFileInfo(output).absolutePath());
    if (!icon().save(output, "PNG"))
    {
        std::fprintf(stderr, "could not write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
