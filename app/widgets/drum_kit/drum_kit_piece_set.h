#pragma once

#include "widgets/drum_kit/drum_kit_piece.h"

#include <functional>
#include <vector>

namespace kadenzo
{

class DrumKitModel;

// Makes the kit view's pieces: one per piece of the selected kit in the
// order they are drawn (a sub-sound has none of its own), kept as they are
// while the kit and its hand stay the same, and a new piece keeping the
// light and decoded image of the one it replaces. UI thread.
class DrumKitPieceSet
{
public:
    // Makes `pieces` anew for `kit`'s selected kit (none: no pieces), the
    // pictures named by `imagePath`; false when they stay as they are.
    bool update(std::vector<DrumKitPiece>& pieces, const DrumKitModel* kit,
                const std::function<QString(const DrumKitItem&)>& imagePath);
    // Decodes the pieces' base images (what is touched and lit).
    static void decode(std::vector<DrumKitPiece>& pieces);

private:
    static QImage loadImage(const QString& path);

    // Whether the pieces were made, and for which hand.
    bool m_built = false;
    bool m_builtLeftHanded = false;
};

} // namespace kadenzo
