#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <functional>
#include <optional>

// Where the seeded kits place a stand and the piece it carries, so that the
// drawn stand reaches up to its piece and down to the kit's floor. Build-time
// tool code; single thread.
namespace kadenzo::tools
{

// The base size of the picture drawn for a piece folder of a kit library
// ("Standard", "Snare"), before any stand tube is added.
using PieceSize = std::function<QSizeF(const QString& library, const QString& piece)>;

// A stand in its own picture's coordinates (its top-left is the pad's anchor).
struct StandShape
{
    QSizeF size;
    // Where the carried piece sits on the stand, and where the tripod stands.
    QPointF top;
    double baseX = 0.0;
    double floorY = 0.0;
    double legSpread = 0.0;
    // A boom arm from the upright at `baseX` to `top` (the piece is too far
    // right of the anchor for a straight upright).
    bool boom = false;
};

class KitStandLayout
{
public:
    explicit KitStandLayout(PieceSize pieceSize);

    // The shape of a stand folder ("Snare_Stand"); none for what is no stand
    // or carries no piece of its kit.
    std::optional<StandShape> stand(const QString& library, const QString& standFolder) const;
    // How far a carried piece's picture reaches below its base size, so its
    // tube meets the top of its stand (0 when the stand starts under it).
    double tubeLength(const QString& library, const QString& pieceFolder) const;

private:
    struct Placement
    {
        QRectF rect;
        long sound = 0;
    };
    std::optional<Placement> placementOf(const QString& library, long sound) const;
    std::optional<long> soundOf(const QString& library, const QString& folder) const;
    double kickBottom(const QString& library) const;

    PieceSize m_pieceSize;
};

} // namespace kadenzo::tools
