#pragma once

#include "models/state/state_model.h"

#include <QByteArray>
#include <QVariantList>

namespace kadenzo
{

// Versions and firmware updates of the second-generation devices.
class FirmwareModel : public StateModel
{
public:
    // One device record: role, device id, application, boot-loader and
    // soft-device versions, charging, battery, record count, record index, slot.
    virtual void onDeviceInformation(const QVariantList& arguments) {}
    virtual void onSessionValidation(const QByteArray& records) {}
    virtual void fotaResult() {}
};

} // namespace kadenzo
