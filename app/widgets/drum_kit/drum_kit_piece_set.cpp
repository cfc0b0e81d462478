/*
 * Turns the selected kit's items into drawable pieces and avoids the work when nothing they depend
 * on has changed. update() first builds plain shapes, filtered and sorted, and compares them with
 * the present pieces; on the first call or a difference it loads the pictures and replaces the
 * vector. Base images are loaded separately by decode(), which the caller runs after an update
 * that returned true; until then a piece carries the one its predecessor had.
 */
#include "widgets/drum_kit/drum_kit_piece_set.h"

#include "models/state/drum_kit_model.h"
#include "utils/context/app_context.h"
#include "utils/images/asset_image_service.h"

#include <QDebug>

#include <algorithm>

namespace kadenzo
{

namespace
{
const char* const kSubSounds[] = {"Rimshot", "HiHat_Pedal", "HiHat_Open", "HiHat_Semi_Open", "Ride_Bell"};

// Matches a case-sensitive substring, so HiHat_Semi_Open anywhere in the path leaves the item out.
bool isSubSound(const QString& imageFile)
{
    return std::any_of(std::begin(kSubSounds), std::end(kSubSounds),
                       [&imageFile](const char* name) { return imageFile.contains(QLatin1String(name)); });
}

bool sameItem(const DrumKitItem& a, const DrumKitItem& b)
{
    return a.name == b.name && a.type == b.type && a.id == b.id && a.screenX == b.screenX &&
           a.screenY == b.screenY && a.midiNote == b.midiNote && a.imageFile == b.imageFile &&
           a.zIndex == b.zIndex;
}
} // namespace

bool DrumKitPieceSet::update(std::vector<DrumKitPiece>& pieces, const DrumKitModel* kit,
                             const std::function<QString(const DrumKitItem&)>& imagePath)
{
    // The kit model also changes for what the pieces don't show (the
    // library reports a load a few hundred times): the pieces, their
    // pictures and their decoded images stay while the kit does.
    struct Shape
    {
        DrumKitItem item;
        int padId = 0;
        QString picturePath;
    };
    std::vector<Shape> shapes;
    if (kit && kit->selectedDrumKit())
    {
        std::vector<DrumKitItem> items = kit->drumKitItems();
        // Stable, so items with equal zIndex keep the kit's order; the comparison below goes by
        // position and could otherwise see a change where there is none.
        std::stable_sort(items.begin(), items.end(),
                         [](const DrumKitItem& a, const DrumKitItem& b) { return a.zIndex < b.zIndex; });
        for (DrumKitItem& item : items)
        {
            if (!isSubSound(item.imageFile))
            {
                // The pad and path are read before the item is moved into its shape.
                const int padId = kit->getPadId(item);
                QString path = imagePath(item);
                shapes.push_back({std::move(item), padId, std::move(path)});
            }
        }
    }
    const bool leftHanded = kit && kit->leftHanded();
    // Without m_built, a first call with no kit would match the empty vector and report no change.
    const bool unchanged = m_built && leftHanded == m_builtLeftHanded && shapes.size() == pieces.size() &&
                           std::equal(shapes.begin(), shapes.end(), pieces.begin(),
                                      [](const Shape& shape, const DrumKitPiece& piece)
                                      {
                                          return sameItem(shape.item, piece.item) &&
                                                 shape.padId == piece.padId &&
                                                 shape.picturePath == piece.picturePath;
                                      });
    if (unchanged)
    {
        return false;
    }
    m_built = true;
    m_builtLeftHanded = leftHanded;

    std::vector<DrumKitPiece> made;
    for (Shape& shape : shapes)
    {
        DrumKitPiece piece;
        piece.item = std::move(shape.item);
        piece.padId = shape.padId;
        piece.picturePath = std::move(shape.picturePath);
        piece.picture = loadImage(piece.picturePath);
        // A piece keeps its light while the kit stays the same.
        for (const DrumKitPiece& old : pieces)
        {
            // Both id and image must match, so a piece of another kit that happens to share the id
            // starts dark and without a base image.
            if (old.item.id == piece.item.id && old.item.imageFile == piece.item.imageFile)
            {
                piece.lit = old.lit;
                piece.bounce = old.bounce;
                piece.hitImage = old.hitImage;
            }
        }
        made.push_back(std::move(piece));
    }
    pieces = std::move(made);
    return true;
}

void DrumKitPieceSet::decode(std::vector<DrumKitPiece>& pieces)
{
    for (DrumKitPiece& piece : pieces)
    {
        // An item with note 0 loads no base image; without one a piece takes no overlay and cannot
        // be hit.
        if (piece.item.midiNote == 0)
        {
            continue;
        }
        // Taken from imageFile rather than picturePath, which may name a high-resolution file: hit
        // tests and overlays work in base pixels.
        piece.hitImage = loadImage(QStringLiteral("assets/") + piece.item.imageFile);
    }
}

QImage DrumKitPieceSet::loadImage(const QString& path)
{
    // Exact: the kit's record names the one file of a piece, laid over the
    // kit picture at that picture's own scale, whatever the display.
    const QImage image =
        appContext().images->image({appContext().assetsPath, path, 1.0, AssetImageService::Density::exact,
                                    QImage::Format_ARGB32_Premultiplied});
    if (image.isNull())
    {
        qDebug().noquote() << "The kit piece image" << path << "could not be loaded";
    }
    // A failed load yields a null image, and the view skips pieces whose picture is null.
    return image;
}

} // namespace kadenzo
