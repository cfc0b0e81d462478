#pragma once

#include "models/provider/model_services.h"
#include "services/devices/device_services.h"

#include <functional>
#include <memory>

namespace kadenzo
{

class DrumKitModel;
class KadenzoInteropSender;
class ModelRegistry;
class OnboardingModel;
class Preferences;
class UserModel;

// The factories awaited at start-up; unset ones build the model's default.
struct StartupModelFactories
{
    std::function<std::unique_ptr<UserModel>()> userModel;
    std::function<std::unique_ptr<DrumKitModel>()> drumKitModel;
    std::function<std::unique_ptr<OnboardingModel>()> onboardingModel;
    // What the device models (sensors, sticks, firmware, kit
    // personalisation, electronic-kit match) work with.
    DeviceServices devices;
    // What the other state models work with.
    ModelServices services;
};

namespace ProviderHelper
{
// Builds the user, drum-kit and onboarding models (each finished before the
// next), then the volume, firmware, audio and appearance models, and
// registers all 29 providers in their fixed order; every other model is
// created on its first lookup. A failing factory throws, and nothing after
// it is built. The volume and audio models send through `sender`.
void createProviders(ModelRegistry& registry, Preferences& preferences, KadenzoInteropSender& sender,
                     const StartupModelFactories& factories = {});
} // namespace ProviderHelper

} // namespace kadenzo
