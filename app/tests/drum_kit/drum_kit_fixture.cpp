/*
 * Sets up a drum kit model on a real database in a temporary folder and lets tests watch what it
 * does. Usage events, kit updates and manual notes are recorded as they happen, and calls to the
 * library are read back from the fake. Tests prepare preferences and the user first, then call
 * createModel(), which leaves the model with the registry and keeps a plain pointer to it;
 * selectKit() and model() need that pointer.
 */
#include "drum_kit_fixture.h"

#include "models/provider/interop_model_binding.h"
#include "support/wait.h"

namespace kadenzo::test
{

DrumKitFixture::DrumKitFixture()
{
    await(database.setupDatabase());
    analytics.setEventObserver(
        [this](const QString& name, const AnalyticsParameters& parameters) {
            events.push_back({name, parameters});
        });
    QStringList* target = &log;
    kitRegistry.provide<NotesModel>([target]() { return std::make_unique<LoggingNotesModel>(*target); });
    kitRegistry.provide<HoverModel>([this]() { return std::make_unique<HoverModel>(&clock); });
    kitRegistry.provide<SensorsModel>([]() { return std::make_unique<TestSensorsModel>(); });
    kitRegistry.setRootUiExists(true);
    InteropModelBinding::install(environment, kitRegistry, menuHandler, buttonHandler);
    startReady();
}

DrumKitFixture::~DrumKitFixture() = default;

DrumKitModel::Services DrumKitFixture::services()
{
    DrumKitModel::Services services;
    services.preferences = &preferences;
    services.drumKits = &drumKits;
    services.libraries = &libraries;
    services.clock = &clock;
    services.analytics = &analytics;
    // This and the following functions look at the fixture when they are called, so a test may
    // change the user row or the user model after the services were handed out.
    services.sender = [this]() { return &interop->sender(); };
    services.readUser = [this]() { return QtFuture::makeReadyFuture(userRow); };
    services.verifiedUser = [this]() { return userModel.hasVerifiedUser(); };
    services.updateDrumKit =
        [this](std::int64_t backendId, bool applyToAll, const DrumKitUpdateRequest& request)
    {
        // Records one line such as `1 false {...}` and reports success at once, so no update
        // leaves the test.
        kitUpdates.append(
            QStringLiteral("%1 %2 %3")
                .arg(backendId)
                .arg(applyToAll ? "true" : "false", QString::fromStdString(request.toJson().dump())));
        return QtFuture::makeReadyFuture();
    };
    return services;
}

DrumKitModel& DrumKitFixture::createModel()
{
    QFuture<void> ready;
    // The shared holder makes the factory below copyable, which a captured unique_ptr would not
    // be.
    std::shared_ptr<std::unique_ptr<DrumKitModel>> built =
        std::make_shared<std::unique_ptr<DrumKitModel>>(DrumKitModel::create(services(), &ready));
    m_model = built->get();
    kitRegistry.provide<DrumKitModel>([built]() { return std::move(*built); });
    // Runs the factory, which moves the model into the registry. The holder is empty from then on,
    // so the factory can deliver only once; m_model stays valid because the object itself does not
    // move.
    kitRegistry.get<DrumKitModel>();
    await(ready);
    settle();
    return *m_model;
}

User userWith(bool verified, std::optional<std::int64_t> kit)
{
    User user;
    user.id = 1;
    user.email = QStringLiteral("player@example.com");
    user.verified = verified ? 1 : 0;
    user.selectedDrumKitId = kit;
    return user;
}

void DrumKitFixture::selectKit(int position)
{
    finish(m_model->loadSelectedDrumKit(position, &userModel, nullptr, nullptr, false));
    // Positions count from 0 in the model's list, whereas the selection is kept by id. The loading
    // future may end before the model has re-read the kit, so the id is waited for.
    const std::int64_t id = *m_model->drumKits().at(std::size_t(position)).id;
    EXPECT_TRUE(waitFor([this, id]() { return m_model->selectedDrumKitId() == id; }));
}

void DrumKitFixture::finish(QFuture<void> future)
{
    await(future);
    settle();
}

void DrumKitFixture::drainDatabase()
{
    for (int round = 0; round < 2; ++round)
    {
        await(database.database().submit<void>([](SqlConnection&) {}));
        EXPECT_TRUE(flushEvents());
    }
}

// `first` is an index into the recorded calls, usually their number before the step under test.
// Calls without values are skipped, and of the others only the first value is taken.
std::vector<std::string> DrumKitFixture::textsOf(const std::string& name, std::size_t first) const
{
    std::vector<std::string> texts;
    const auto& calls = fake.calls();
    for (std::size_t i = first; i < calls.size(); ++i)
    {
        if (calls[i].name == name && !calls[i].values.empty())
        {
            texts.push_back(calls[i].values.front().bytes);
        }
    }
    return texts;
}

std::vector<SeenEvent> DrumKitFixture::eventsNamed(const QString& name) const
{
    std::vector<SeenEvent> seen;
    for (const SeenEvent& event : events)
    {
        if (event.name == name)
        {
            seen.push_back(event);
        }
    }
    return seen;
}

} // namespace kadenzo::test
