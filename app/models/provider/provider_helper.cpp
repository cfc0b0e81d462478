/*
 * Fills a model registry in three steps: build the start-up models, register a provider for each
 * model type, then look the start-up ones up so that they count as created. The remaining models
 * are made by their factories on first lookup, which can be long after this function has returned,
 * so the factories carry copies of the service structs. The registry and the preferences are
 * captured by reference and have to be alive whenever such a factory runs.
 */
#include "models/provider/provider_helper.h"

#include "services/clock/clock.h"
#include "services/kadenzo_interop_sender.h"

#include "models/provider/model_registry.h"
#include "models/state/animated_image_model.h"
#include "models/state/appearance_model.h"
#include "models/state/assignment_model.h"
#include "models/state/audio_model.h"
#include "models/state/bluetooth_activated_model.h"
#include "models/state/bluetooth_devices_model.h"
#include "models/state/cache_model.h"
#include "models/state/classroom_model.h"
#include "models/state/course_model.h"
#include "models/state/drum_kit_model.h"
#include "models/state/electronic_drum_kit_model.h"
#include "models/state/firmware_model.h"
#include "models/state/follow_model.h"
#include "models/state/homework_model.h"
#include "models/state/hover_model.h"
#include "models/state/language_model.h"
#include "models/state/notes_model.h"
#include "models/state/notification_model.h"
#include "models/state/onboarding_model.h"
#include "models/state/permission_model.h"
#include "models/state/position_model.h"
#include "models/state/sample_model.h"
#include "models/state/sensors_model.h"
#include "models/state/skill_tag_filter_model.h"
#include "models/state/song_loading_model.h"
#include "models/state/stitching_model.h"
#include "models/state/tab_bar_model.h"
#include "models/state/user_model.h"
#include "models/state/volume_model.h"

namespace kadenzo::ProviderHelper
{

namespace
{
// An entry that hands out the instance built at start-up.
template <typename T> void provideBuilt(ModelRegistry& registry, std::unique_ptr<T> model)
{
    // std::function needs a copyable callable, which a captured unique_ptr would prevent, so the
    // model sits behind a shared holder. The factory yields the model once and null after that;
    // this is enough because the registry stores the first result.
    auto holder = std::make_shared<std::unique_ptr<T>>(std::move(model));
    registry.provide<T>([holder] { return std::move(*holder); });
}

template <typename T> void provideLazy(ModelRegistry& registry)
{
    registry.provide<T>([] { return std::make_unique<T>(); });
}

template <typename T> std::unique_ptr<T> build(const std::function<std::unique_ptr<T>()>& factory)
{
    // An unset std::function tests false, and the model is then default-constructed.
    return factory ? factory() : std::make_unique<T>();
}
} // namespace

void createProviders(ModelRegistry& registry, Preferences& preferences, KadenzoInteropSender& sender,
                     const StartupModelFactories& factories)
{
    Clock& clock = clockOrSystem(factories.services.clock);
    // Separate statements keep the build order fixed. Nothing is registered until all seven models
    // are built, so a factory that throws leaves the registry as it was, and the models built so
    // far are freed with their locals.
    std::unique_ptr<UserModel> user = build(factories.userModel);
    std::unique_ptr<DrumKitModel> drumKit = build(factories.drumKitModel);
    // This cannot go through build(), because the fallback here needs the preferences, the clock
    // and the analytics.
    std::unique_ptr<OnboardingModel> onboarding =
        factories.onboardingModel ? factories.onboardingModel()
                                  : OnboardingModel::create(preferences, clock, factories.services.analytics);
    auto volume = std::make_unique<VolumeModel>(preferences, sender, clock, factories.services.analytics);
    // Copied because the lambdas below outlive this call, while the factories argument may be a
    // temporary, as its default value is.
    const DeviceServices devices = factories.devices;
    const ModelServices services = factories.services;
    auto firmware = std::make_unique<FirmwareModel>(devices);
    auto audio = std::make_unique<AudioModel>(preferences, sender, clock);
    auto appearance = std::make_unique<AppearanceModel>(preferences);
    // Taken before the unique_ptr is moved away. The move hands over ownership without relocating
    // the model, so the pointer stays good for the sensors factory.
    AudioModel* audioModel = audio.get();

    // Registration order differs from build order: the audio model, for example, is built before
    // the tab bar and follow models exist but is registered after them.
    provideBuilt(registry, std::move(user));
    provideBuilt(registry, std::move(drumKit));
    provideBuilt(registry, std::move(onboarding));
    provideBuilt(registry, std::move(volume));
    provideBuilt(registry, std::move(firmware));
    provideLazy<TabBarModel>(registry);
    registry.provide<FollowModel>([services] { return std::make_unique<FollowModel>(services.follow); });
    provideBuilt(registry, std::move(audio));
    provideLazy<BluetoothDevicesModel>(registry);
    provideLazy<BluetoothActivatedModel>(registry);
    provideLazy<StitchingModel>(registry);
    // Each notes model owns a tracking handler of its own, made from the copied dependencies.
    registry.provide<NotesModel>(
        [services]
        {
            return std::make_unique<NotesModel>(std::make_unique<ActivityTrackingHandler>(services.tracking),
                                                services.analytics);
        });
    provideLazy<AnimatedImageModel>(registry);
    provideLazy<HoverModel>(registry);
    provideLazy<PermissionModel>(registry);
    provideLazy<SongLoadingModel>(registry);
    registry.provide<CourseModel>([&preferences, services]
                                  { return std::make_unique<CourseModel>(&preferences, services.courses); });
    provideLazy<SampleModel>(registry);
    registry.provide<PositionModel>([devices] { return std::make_unique<PositionModel>(devices); });
    registry.provide<ElectronicDrumKitModel>(
        [devices] { return std::make_unique<ElectronicDrumKitModel>(devices.drumKitApi); });
    registry.provide<AssignmentModel>([devices] { return std::make_unique<AssignmentModel>(devices); });
    // The audio model is created below, before a lookup can reach this factory, so the registry's
    // reverse release destroys the sensors model before the audio model it points to.
    registry.provide<SensorsModel>([audioModel, devices]
                                   { return std::make_unique<SensorsModel>(audioModel, devices); });
    provideLazy<NotificationModel>(registry);
    registry.provide<ClassroomModel>(
        [&registry, services]
        {
            // The students follow the signed-in account.
            ClassroomModel::Dependencies dependencies = services.classroom;
            // The captured services are const inside the lambda, so the account is set on a local
            // copy. The user model already exists when this runs, and being created earlier it is
            // also released later than the classroom model.
            dependencies.account = registry.get<UserModel>();
            return std::make_unique<ClassroomModel>(dependencies);
        });
    registry.provide<SkillTagFilterModel>(
        [services] { return std::make_unique<SkillTagFilterModel>(services.courses.api); });
    registry.provide<HomeworkModel>(
        [&registry, services]
        {
            // The homework follows the signed-in account.
            HomeworkModel::Dependencies dependencies = services.homework;
            dependencies.account = registry.get<UserModel>();
            return std::make_unique<HomeworkModel>(dependencies);
        });
    registry.provide<LanguageModel>([&preferences] { return std::make_unique<LanguageModel>(preferences); });
    provideLazy<CacheModel>(registry);
    provideBuilt(registry, std::move(appearance));

    // The start-up models exist from now on, in the order they were built.
    registry.get<UserModel>();
    // Each lookup moves a built model out of its holder into the registry and appends its type to
    // the creation order. With a sensors model created later, release runs sensors, appearance,
    // audio, firmware and so on, down to the user model last.
    registry.get<DrumKitModel>();
    registry.get<OnboardingModel>();
    registry.get<VolumeModel>();
    registry.get<FirmwareModel>();
    registry.get<AudioModel>();
    registry.get<AppearanceModel>();
}

} // namespace kadenzo::ProviderHelper
