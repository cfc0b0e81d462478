/*
 * Wires the models and services that the profile and classroom pages need, and points the
 * application context at them while a test runs. A test usually signs in, routes JSON answers with
 * the builders here, and then opens a page. The registry's factories connect the models to the
 * services, and the classroom model to the registry's user model. The page services share the same
 * API objects and clock, so pages and models talk to one server.
 */
#pragma once

#include "account/account_screen_fixture.h"
#include "models/provider/model_registry.h"
#include "models/state/classroom_model.h"
#include "models/state/follow_model.h"
#include "models/state/user_model.h"
#include "screens/classroom/classroom_services.h"
#include "services/api/classroom_api_service.h"
#include "services/api/profile_api_service.h"
#include "support/manual_clock.h"
#include "support/shown_transients.h"
#include "support/test_screen_factory.h"
#include "utils/context/app_context.h"

namespace kadenzo::test
{

// The profile and classroom pages on the account pages' set-up: the user,
// social graph and classroom models in a registry, the classroom's
// services on the loopback server, a fixed clock and the toasts shown
// recorded.
class ClassroomScreenFixture : public AccountScreenFixture
{
protected:
    ClassroomScreenFixture() : m_profiles(api()), m_classroom(api())
    {
        // The user model is provided first because the classroom model's factory below asks the
        // registry for it.
        registry.provide<UserModel>([] { return std::make_unique<UserModel>(); });
        registry.provide<FollowModel>(
            [this] {
                return std::make_unique<FollowModel>(FollowModel::Dependencies{&m_profiles, &m_preferences});
            });
        registry.provide<ClassroomModel>(
            [this]
            {
                return std::make_unique<ClassroomModel>(
                    ClassroomModel::Dependencies{&m_classroom, registry.get<UserModel>()});
            });
        classroomServices.classroom = &m_classroom;
        classroomServices.profiles = &m_profiles;
        classroomServices.clock = &clock;
        // The context is shared beyond this fixture, so the earlier registry is remembered here
        // and put back by the destructor.
        m_previousModels = appContext().models;
        appContext().models = &registry;
    }
    // A destructor's body runs before the members are destroyed, so the context has let go of the
    // registry by the time that goes.
    ~ClassroomScreenFixture() override { appContext().models = m_previousModels; }

    UserModel* user() { return registry.get<UserModel>(); }
    ClassroomModel* classroom() { return registry.get<ClassroomModel>(); }
    FollowModel* follow() { return registry.get<FollowModel>(); }

    void signIn(const QString& email = QStringLiteral("teacher@example.org"))
    {
        // The tokens are stored before the user is set, so that whatever reacts to the new user
        // already finds them. Calling this again with another address is how a test changes
        // account.
        storeTokens(QStringLiteral("access-1"), 3600);
        User stored;
        stored.email = email;
        stored.name = QStringLiteral("Tess Teacher");
        stored.verified = 1;
        user()->setUser(stored);
    }

    // The id doubles as the user name, and the entries of extra are merged in last, so they win
    // over the defaults. The default counts show up in the tests: following 7 becomes "7
    // Following".
    static nlohmann::json profileJson(const char* id, const char* name, bool me,
                                      const nlohmann::json& extra = nlohmann::json::object())
    {
        nlohmann::json profile = {{"userId", id}, {"username", id},  {"name", name},
                                  {"me", me},     {"followers", 12}, {"following", 7}};
        profile.update(extra);
        return profile;
    }
    // Defaults chosen to give recognisable texts: 1234567 hits reads "1,234,567 hits" and 7500
    // seconds reads "2h 5m". As with the profile, extra replaces or adds keys.
    static nlohmann::json activityJson(const nlohmann::json& extra = nlohmann::json::object())
    {
        nlohmann::json activity = {{"totalHits", 1234567},  {"playingTime", 7500}, {"lastActivity", 0},
                                   {"tensionRods", 0},      {"drumHeads", 0},      {"drumKeys", 0},
                                   {"totalTensionRods", 0}, {"totalDrumHeads", 0}, {"totalDrumKeys", 0}};
        activity.update(extra);
        return activity;
    }
    void serve(const QByteArray& path, const nlohmann::json& body)
    {
        m_server.Route(path, answer(200, QByteArray::fromStdString(body.dump())));
    }

    ModelRegistry registry;
    // The pages the profile and classroom pages open.
    TestScreenFactory screens;
    ShownTransients shown;
    // A short name for the list inside shown, which therefore has to be declared before it.
    QStringList& toasts = shown.toasts;
    ManualClock clock{QDateTime(QDate(2026, 3, 5), QTime(14, 30))};
    // What the profile and classroom pages opened here reach.
    ClassroomServices classroomServices;

private:
    ProfileApiService m_profiles;
    ClassroomApiService m_classroom;
    ModelRegistry* m_previousModels = nullptr;
};

} // namespace kadenzo::test
