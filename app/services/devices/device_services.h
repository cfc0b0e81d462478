#pragma once

#include "services/localization/text_lookup.h"

#include <functional>

namespace kadenzo
{

class AnalyticsController;
class AssignmentDatabaseService;
class Clock;
class CredentialStore;
class DrumKitApiService;
class DrumKitDatabaseService;
class FirmwareApiService;
class KadenzoInteropSender;
class ModelRegistry;
class Preferences;

// What the device-state models (connected devices, sticks, firmware, kit
// personalisation) work with. Every member may be absent: a step that needs
// an absent one is skipped, so a model built without services only keeps
// its state. The app fills it at start-up; tests fill what they check.
// UI thread only; the pointed-to services outlive the models.
struct DeviceServices
{
    Preferences* preferences = nullptr;
    // Null: the system clock.
    Clock* clock = nullptr;
    // The bridge's sender of the moment; null while there is none.
    std::function<KadenzoInteropSender*()> sender;
    DrumKitDatabaseService* kits = nullptr;
    AssignmentDatabaseService* assignments = nullptr;
    DrumKitApiService* drumKitApi = nullptr;
    FirmwareApiService* firmwareApi = nullptr;
    // Holds the firmware download token.
    CredentialStore* credentials = nullptr;
    // The app's models, for the lookups the devices make from outside the
    // UI tree (they find nothing before the root UI exists).
    ModelRegistry* models = nullptr;
    // The screen that announces a newly detected electronic kit.
    std::function<void()> presentDeviceDetected;
    // A sign of playing for the display wake lock.
    std::function<void()> updateWakeLock;
    // Where connections and firmware updates are reported as usage events.
    AnalyticsController* analytics = nullptr;
    // The current language's texts by key (unset: a key reads as itself).
    TextLookup texts;

    KadenzoInteropSender* currentSender() const { return sender ? sender() : nullptr; }
};

} // namespace kadenzo
