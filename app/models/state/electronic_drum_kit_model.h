#pragma once

#include "models/classes/device_name.h"
#include "models/state/state_model.h"

#include <QString>

#include <optional>

namespace kadenzo
{

class DrumKitApiService;

// The preset (or the user's own set-up) that the connected electronic kit
// matches. Every match with a device name is reported to the backend; the
// report's outcome is ignored. UI thread only.
class ElectronicDrumKitModel : public StateModel
{
    Q_OBJECT
public:
    // `api` may be null: then nothing is reported.
    explicit ElectronicDrumKitModel(DrumKitApiService* api = nullptr) : m_api(api) {}

    const std::optional<DeviceName>& matchedKit() const { return m_matchedKit; }

    // Stores the match (none clears it), reports it when a device name is
    // given, and notifies.
    virtual void updateMatch(const std::optional<DeviceName>& match,
                             const std::optional<QString>& midiDeviceName);
    // Starts the connection report without waiting for it.
    void drumKitConnected(const QString& midiDeviceName, const std::optional<QString>& manufacturerName,
                          const std::optional<QString>& deviceName);

private:
    DrumKitApiService* m_api = nullptr;
    std::optional<DeviceName> m_matchedKit;
};

} // namespace kadenzo
