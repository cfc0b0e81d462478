#pragma once

#include "models/state/state_model.h"

#include <QString>
#include <QVariantList>

namespace kadenzo
{

class DrumKitModel;
class HoverModel;

// Stick positions, hits and sensor buttons of the second-generation sensors.
class PositionModel : public StateModel
{
public:
    virtual void setPosition(int stick, int x, int y, int z) {}
    virtual void onNoteEvent(const QVariantList& arguments) {}
    virtual void onRotateEvent(int stick, HoverModel* hover, DrumKitModel* drumKit, double heading,
                               double pitch)
    {
    }
    virtual void onButtonEvent(const QVariantList& arguments) {}
    // The selected kit's layout (the JSON text the native engine gets too).
    virtual void setupDrumKit(const QString& kitLayout) {}
};

} // namespace kadenzo
