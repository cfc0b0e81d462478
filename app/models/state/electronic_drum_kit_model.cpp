/*
 * Stores which preset or set-up the connected kit matches and passes it to the backend.
 * updateMatch keeps the match, starts the report through drumKitConnected if a device name is
 * given, and notifies last.
 */
#include "models/state/electronic_drum_kit_model.h"

#include "services/api/drum_kit_api_service.h"

namespace kadenzo
{

void ElectronicDrumKitModel::updateMatch(const std::optional<DeviceName>& match,
                                         const std::optional<QString>& midiDeviceName)
{
    m_matchedKit = match;
    if (midiDeviceName)
    {
        std::optional<QString> manufacturer;
        std::optional<QString> device;
        if (match)
        {
            // A null manufacturer is reported as absent, while an empty but non-null one is sent
            // as it is. Without a match, only the MIDI device name goes out.
            if (!match->manufacturerName.isNull())
            {
                manufacturer = match->manufacturerName;
            }
            device = match->deviceName;
        }
        drumKitConnected(*midiDeviceName, manufacturer, device);
    }
    notifyListeners();
}

void ElectronicDrumKitModel::drumKitConnected(const QString& midiDeviceName,
                                              const std::optional<QString>& manufacturerName,
                                              const std::optional<QString>& deviceName)
{
    if (!m_api)
    {
        return;
    }
    // Started without waiting; success or failure changes nothing.
    m_api->connectDrumKit(DrumKitConnectRequest{deviceName, manufacturerName, midiDeviceName});
}

} // namespace kadenzo
