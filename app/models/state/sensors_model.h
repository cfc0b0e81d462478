#pragma once

#include "models/state/state_model.h"

#include <QFuture>
#include <QVariantList>

namespace kadenzo
{

class AssignmentModel;
class DrumKitModel;
class ElectronicDrumKitModel;
class NotesModel;
class PositionModel;
class UserModel;
class VolumeModel;

// The connected sensors and electronic kits. The device-list handling comes
// with the device state; here are the two entries the native events use.
class SensorsModel : public StateModel
{
public:
    // A new device list from the native library (one JSON text); completes
    // once the list has been taken over.
    virtual QFuture<void> deviceUpdated(const QVariantList& arguments, DrumKitModel* drumKit, UserModel* user,
                                        AssignmentModel* assignment, NotesModel* notes,
                                        PositionModel* position, ElectronicDrumKitModel* electronicDrumKit,
                                        VolumeModel* volume);
    // No device is connected any more.
    virtual void cleared(VolumeModel* volume) {}
    // Whether the connected devices include an electronic kit (some device,
    // none of them a motion sensor). Answered by the device state; false
    // until then.
    virtual bool electronicDrumKitConnected() const { return false; }
};

} // namespace kadenzo
