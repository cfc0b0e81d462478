#pragma once

#include "models/classes/drum_kit_item.h"
#include "models/enums/colored_drum_kit_item_type.h"
#include "models/enums/pedal_assignment.h"
#include "models/state/state_model.h"

#include <QFuture>
#include <QString>
#include <QVector>

#include <optional>
#include <vector>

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
    // The selected kit's name; none while no kit is selected.
    virtual std::optional<QString> selectedDrumKitName() const { return std::nullopt; }

    // What the devices use of the kit (the connected-device, stick and
    // firmware models).
    // The selected kit's pads, one item per pad sound.
    virtual std::vector<DrumKitItem> drumKitItems() const { return {}; }
    // The pad number of an item in the native kit layout's numbering.
    virtual int getPadId(const DrumKitItem& item) const { return int(item.id); }
    // Selects and loads the kit at list position `index`.
    virtual QFuture<void> loadSelectedDrumKit(int index, UserModel* user, NotesModel* notes,
                                              PositionModel* position, bool animated)
    {
        return QtFuture::makeReadyFuture();
    }
    virtual std::optional<PedalAssignmentItem> pedalAssignmentItemLeft() const { return std::nullopt; }
    virtual std::optional<PedalAssignmentItem> pedalAssignmentItemRight() const { return std::nullopt; }
    // Stores and sends a foot sensor's role.
    virtual QFuture<void> sendPedalAssignment(std::optional<PedalAssignmentItem> item,
                                              PedalAssignmentDirection direction)
    {
        return QtFuture::makeReadyFuture();
    }
    // Send the stored second-generation haptics / pedal settings.
    virtual QFuture<void> initVolantixHapticsSettings() { return QtFuture::makeReadyFuture(); }
    virtual QFuture<void> initVolantixPedalSettings() { return QtFuture::makeReadyFuture(); }
};

} // namespace kadenzo
