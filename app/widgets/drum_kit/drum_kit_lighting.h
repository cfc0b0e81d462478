#pragma once

#include "widgets/drum_kit/drum_kit_piece.h"

#include <QHash>
#include <QPointer>
#include <QString>

#include <vector>

namespace kadenzo
{

class HoverModel;
class NotesModel;
class SensorsModel;
struct Note;

// The light and bounce of the kit view's pieces: a played note lights its
// pieces and makes them bounce (a foot pad only for the stick that played
// it), a stick pointing at a pad lights it dimly, and the light goes with
// the bounce. Reads the models through the view's pointers. UI thread.
class DrumKitLighting
{
public:
    DrumKitLighting(const QPointer<NotesModel>& notes, const QPointer<HoverModel>& hover,
                    const QPointer<SensorsModel>& sensors);

    // The light level of a piece, 0 when dark.
    double level(const DrumKitPiece& piece) const;
    // Notes which device's stick points at a foot pad.
    void recordFootPads();
    // Lights the pieces of the current note; whether one started bouncing.
    bool lightCurrentNote(std::vector<DrumKitPiece>& pieces) const;
    // Moves the bounces on by `elapsedMs`; whether one still moves.
    static bool step(std::vector<DrumKitPiece>& pieces, double elapsedMs);

private:
    bool matches(const DrumKitPiece& piece, const Note& note) const;
    bool animates(const DrumKitPiece& piece, const Note& note) const;

    const QPointer<NotesModel>& m_notes;
    const QPointer<HoverModel>& m_hover;
    const QPointer<SensorsModel>& m_sensors;
    QHash<QString, int> m_footPadByDevice;
};

} // namespace kadenzo
