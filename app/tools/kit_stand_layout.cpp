/*
 * Works out, from the seeded rows, where a pad's picture lies in the base area and derives from
 * that how a stand must be drawn. A folder name is turned into a sound id, the sound into the
 * rectangle of its pad, and the carried piece's sound comes from a fixed table. The stand shape
 * and the tube length then compare the rectangles of the stand and its piece. Nothing is cached:
 * each call scans the seed tables again.
 */
#include "tools/kit_stand_layout.h"

#include "services/database/seed_data.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <string>

namespace kadenzo::tools
{
namespace
{

// The kit view's anchor of a pad's picture in the 455 × 299 base area.
QPointF anchorOf(const seed::SeedRow& pad)
{
    // A pad at 0.5, 0.5 gets its top-left corner at (225.5, 144.5). std::stod throws on text that
    // is no number, so both columns must be numeric.
    return {38.0 + 375.0 * std::stod(pad.at(5)), 19.5 + 250.0 * std::stod(pad.at(6))};
}

// The piece a stand placeholder sound carries, by sound id.
std::optional<long> carriedSound(long standSound)
{
    switch (standSound)
    {
    case 101:
        return 2; // snare
    case 102:
        return 11; // ride
    case 103:
        return 7; // hi-hat
    case 104:
        return 14; // crash 1
    case 105:
        return 15; // crash 2
    case 107:
        return 13; // china
    default:
        return std::nullopt;
    }
}

std::string libraryId(const QString& library)
{
    for (const seed::SeedRow& row : seed::libraries())
    {
        if (QString::fromStdString(row.at(1)) == library)
        {
            return row.at(0);
        }
    }
    return {};
}

// The third segment of the path: "a/b/Snare/x.png" gives "Snare". A path with fewer segments gives
// an empty string, which placementOf treats as no folder.
QString folderOf(const std::string& imageFile)
{
    return QString::fromStdString(imageFile).split(QLatin1Char('/')).value(2);
}

} // namespace

KitStandLayout::KitStandLayout(PieceSize pieceSize) : m_pieceSize(std::move(pieceSize)) {}

std::optional<long> KitStandLayout::soundOf(const QString& library, const QString& folder) const
{
    const std::string id = libraryId(library);
    for (const seed::SeedRow& part : seed::parts())
    {
        if (part.at(3) == id && folderOf(part.at(1)) == folder)
        {
            return std::stol(part.at(4));
        }
    }
    return std::nullopt;
}

// Goes from the sound to its part's folder, needed for the picture size, then through the pad
// links to the first linked pad of the same library. With several matching parts the last folder
// wins. A sound linked only to pads of other libraries has no placement.
std::optional<KitStandLayout::Placement> KitStandLayout::placementOf(const QString& library, long sound) const
{
    const std::string id = libraryId(library);
    QString folder;
    for (const seed::SeedRow& part : seed::parts())
    {
        if (part.at(3) == id && std::stol(part.at(4)) == sound)
        {
            folder = folderOf(part.at(1));
        }
    }
    if (folder.isEmpty())
    {
        return std::nullopt;
    }
    for (const seed::SeedRow& link : seed::padSounds())
    {
        if (std::stol(link.at(2)) != sound)
        {
            continue;
        }
        for (const seed::SeedRow& pad : seed::pads())
        {
            if (pad.at(0) == link.at(1) && pad.at(8) == id)
            {
                return Placement{QRectF(anchorOf(pad), m_pieceSize(library, folder)), sound};
            }
        }
    }
    return std::nullopt;
}

double KitStandLayout::kickBottom(const QString& library) const
{
    // Stays 0 when neither kick is placed, so that in stand() the piece's own bottom decides the
    // floor.
    double bottom = 0.0;
    for (long kick : {1L, 19L})
    {
        if (const auto placement = placementOf(library, kick))
        {
            bottom = std::max(bottom, placement->rect.bottom());
        }
    }
    return bottom;
}

std::optional<StandShape> KitStandLayout::stand(const QString& library, const QString& standFolder) const
{
    const std::optional<long> sound = soundOf(library, standFolder);
    const std::optional<long> carried = sound ? carriedSound(*sound) : std::nullopt;
    const auto own = sound ? placementOf(library, *sound) : std::nullopt;
    const auto piece = carried ? placementOf(library, *carried) : std::nullopt;
    if (!own || !piece)
    {
        return std::nullopt;
    }
    // From here on, kit coordinates become the stand picture's own by subtracting this anchor.
    const QPointF anchor = own->rect.topLeft();
    const QRectF rect = piece->rect;
    // A snare sits in its basket; a cymbal on the rod through its middle.
    const double carryY = *carried == 2 ? rect.bottom() - 4.0 : rect.top() + 0.6 * rect.height();
    StandShape shape;
    shape.top = QPointF(std::max(2.0, rect.center().x() - anchor.x()), std::max(0.0, carryY - anchor.y()));
    // The floor is the lower of two levels. With the kick's bottom at 260 and the piece's at 190
    // it is max(266, 246) = 266, and an anchor at y 150 makes that 116.
    shape.floorY = std::max(kickBottom(library) + 6.0, rect.bottom() + 56.0) - anchor.y();
    // Far from the anchor a straight upright would cross the kit: the
    // tripod stays by the anchor and a boom reaches the piece.
    shape.boom = shape.top.x() > 60.0;
    shape.baseX = shape.boom ? 24.0 : shape.top.x();
    // A top at x 20 needs no boom: the upright stands at 20 with a spread of 18, and the width is
    // 41. A top at x 100 takes the boom: base 24, spread 22, width 103.
    shape.legSpread = shape.boom ? 22.0 : std::clamp(shape.top.x() - 2.0, 6.0, 24.0);
    shape.size = QSizeF(std::ceil(std::max(shape.top.x(), shape.baseX + shape.legSpread) + 3.0),
                        std::ceil(shape.floorY + 2.0));
    return shape;
}

double KitStandLayout::tubeLength(const QString& library, const QString& pieceFolder) const
{
    const std::optional<long> sound = soundOf(library, pieceFolder);
    if (!sound)
    {
        return 0.0;
    }
    // These ids must match the cases of carriedSound(); a stand added only there would get no
    // tube.
    for (long standSound : {101L, 102L, 103L, 104L, 105L, 107L})
    {
        if (carriedSound(standSound) != *sound)
        {
            continue;
        }
        const auto own = placementOf(library, standSound);
        const auto piece = placementOf(library, *sound);
        // The tube must reach 3 below the stand's top edge. With that edge at 150 and the piece
        // ending at 140.5, the gap is 12.5, rounded up to 13.
        if (own && piece && own->rect.top() + 3.0 > piece->rect.bottom())
        {
            return std::ceil(own->rect.top() + 3.0 - piece->rect.bottom());
        }
    }
    return 0.0;
}

} // namespace kadenzo::tools
