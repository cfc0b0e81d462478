// Draws the picture of each seeded kit for its tile on the kit choice
// screen: the kit's piece pictures (already drawn into the assets folder)
// placed as the kit view places them, cropped to the pieces, at 1x, 2x and
// 3x, as "SampleLibraries/<kit>/<kit>.png". Run at build time with the
// assets folder as the only argument; QtGui only (offscreen).
#include "services/database/seed_data.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace
{

// The sounds a pad plays besides its main one; the kit view draws none of them.
const char* const kSubSounds[] = {"Rimshot", "HiHat_Pedal", "HiHat_Open", "HiHat_Semi_Open", "Ride_Bell"};

struct Piece
{
    QString imageFile;
    double x = 0.0;
    double y = 0.0;
    long z = 0;
};

bool isSubSound(const QString& file)
{
    return std::any_of(std::begin(kSubSounds), std::end(kSubSounds),
                       [&file](const char* name) { return file.contains(QLatin1String(name)); });
}

// The kit's pieces in drawing order (lowest z first; pads by id, sounds by id).
std::vector<Piece> piecesOf(const std::string& kitId)
{
    using kadenzo::seed::SeedRow;
    std::vector<Piece> pieces;
    for (const SeedRow& pad : kadenzo::seed::pads())
    {
        if (pad.at(9) != kitId)
        {
            continue;
        }
        std::vector<long> sounds;
        for (const SeedRow& link : kadenzo::seed::padSounds())
        {
            if (link.at(1) == pad.at(0))
            {
                sounds.push_back(std::stol(link.at(2)));
            }
        }
        std::sort(sounds.begin(), sounds.end());
        for (long sound : sounds)
        {
            for (const SeedRow& part : kadenzo::seed::parts())
            {
                if (std::stol(part.at(4)) != sound || part.at(3) != pad.at(8))
                {
                    continue;
                }
                const QString file = QString::fromStdString(part.at(1));
                if (!isSubSound(file))
                {
                    pieces.push_back(
                        Piece{file, std::stod(pad.at(5)), std::stod(pad.at(6)), std::stol(pad.at(7))});
                }
            }
        }
    }
    std::stable_sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) { return a.z < b.z; });
    return pieces;
}

bool drawKit(const QString& assets, const QString& name, const std::vector<Piece>& pieces)
{
    struct Placed
    {
        QRectF rect;
        QImage image;
    };
    std::vector<Placed> placed;
    QRectF bounds;
    for (const Piece& piece : pieces)
    {
        const QFileInfo file(assets + piece.imageFile);
        const QImage base(file.filePath());
        if (base.isNull())
        {
            std::fprintf(stderr, "missing piece picture %s\n", qPrintable(file.filePath()));
            return false;
        }
        QImage high(file.path() + QStringLiteral("/3.0x/") + file.fileName());
        // The kit view's base area: 455 × 299 with the pieces 38 + 375·x, 19.5 + 250·y.
        const QRectF rect(38.0 + 375.0 * piece.x, 19.5 + 250.0 * piece.y, base.width(), base.height());
        placed.push_back(Placed{rect, high.isNull() ? base : high});
        bounds = bounds.isNull() ? rect : bounds.united(rect);
    }
    if (placed.empty())
    {
        return true;
    }
    bounds = bounds.adjusted(-4, -4, 4, 4);
    const QString folder = assets + QStringLiteral("SampleLibraries/") + name + QLatin1Char('/');
    for (int density : {1, 2, 3})
    {
        const QString subfolder = density == 1 ? QString() : QStringLiteral("%1.0x/").arg(density);
        QDir().mkpath(folder + subfolder);
        QImage image((bounds.size() * density).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.scale(density, density);
            painter.translate(-bounds.topLeft());
            for (const Placed& piece : placed)
            {
                painter.drawImage(piece.rect, piece.image);
            }
        }
        if (!image.save(folder + subfolder + name + QStringLiteral(".png")))
        {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(folder + subfolder + name));
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: draw_kit_tiles <assets folder>\n");
        return 2;
    }
    const QString assets = QString::fromLocal8Bit(argv[1]) + QStringLiteral("/assets/");
    for (const auto& kit : kadenzo::seed::drumKits())
    {
        if (!drawKit(assets, QString::fromStdString(kit.at(1)), piecesOf(kit.at(0))))
        {
            return 1;
        }
    }
    return 0;
}
