#pragma once

#include "models/enums/colored_drum_kit_item_type.h"
#include "models/state/state_model.h"

#include <QFuture>
#include <QString>
#include <QVector>

#include <optional>

namespace kadenzo
{

class NotesModel;
class PositionModel;
class UserModel;

// The selected drum kit. The kit handling comes with the drum kit; here is
// what the bridge reads and hands it.
class DrumKitModel : public StateModel
{
public:
    // Loading progress of the kit's samples, 0 to 1.
    virtual void drumKitLoaded(double progress) {}
    // The keyboard layout changed (the high word of the layout handle).
    virtual void keyboardChangedWindows(int keyboard) {}

    virtual bool fingerDrummingEnabled() const { return false; }
    // One character per pad of the 4 x 4 finger-drumming grid, for the
    // current keyboard layout.
    virtual QString fingerDrummingKeys() const { return QString(); }
    // The finger-drumming pads of the selected kit, in grid order; an empty
    // place has no value.
    virtual QVector<std::optional<ColoredDrumKitItemType>> getFingerDrummingPads() const { return {}; }

    // Reloads the kits and the selected kit from the database.
    virtual QFuture<void> fetchDataFromDatabase() { return QtFuture::makeReadyFuture(); }
    // Selects the kit at `index` of the kit list (after 300 ms when
    // animated), stores the choice and sends the kit to the library; fails
    // when storing it fails. The drum kit brings it; until then nothing
    // changes.
    virtual QFuture<void> loadSelectedDrumKit(int index, UserModel* user, NotesModel* notes,
                                              PositionModel* position, bool animated)
    {
        return QtFuture::makeReadyFuture();
    }
    // The selected kit's name; none while no kit is selected.
    virtual std::optional<QString> selectedDrumKitName() const { return std::nullopt; }
};

} // namespace kadenzo
