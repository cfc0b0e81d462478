#pragma once

#include "models/classes/sensor.h"
#include "models/state/assignment_model.h"
#include "models/state/drum_kit_model.h"
#include "models/state/electronic_drum_kit_model.h"
#include "models/state/notes_model.h"
#include "models/state/position_model.h"
#include "models/state/user_model.h"
#include "models/state/volume_model.h"

#include <QPointer>

namespace kadenzo
{

// What the sensors model and its kit matching (ElectronicKitMatcher) share:
// the models a report was given, any of which may go while it runs. UI
// thread.
struct SensorReportModels
{
    QPointer<DrumKitModel> drumKit;
    QPointer<UserModel> user;
    QPointer<AssignmentModel> assignment;
    QPointer<NotesModel> notes;
    QPointer<PositionModel> position;
    QPointer<ElectronicDrumKitModel> electronicDrumKit;
    QPointer<VolumeModel> volume;
};

// The electronic drum kits among `devices`, in their order.
inline QList<Sensor> electronicKitSensors(const QList<Sensor>& devices)
{
    QList<Sensor> kits;
    for (const Sensor& sensor : devices)
    {
        if (isElectronicDrumKitDevice(sensor))
        {
            kits.append(sensor);
        }
    }
    return kits;
}

} // namespace kadenzo
