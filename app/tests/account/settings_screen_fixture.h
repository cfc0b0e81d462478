#pragma once

#include "account/account_screen_fixture.h"
#include "models/provider/model_registry.h"
#include "models/state/follow_model.h"
#include "models/state/tab_bar_model.h"
#include "models/state/user_model.h"
#include "screens/account_settings/settings_screen.h"
#include "services/api/profile_api_service.h"
#include "services/startup/package_info.h"
#include "support/shown_transients.h"
#include "support/test_screen_factory.h"
#include "widgets/page/settings_button.h"

#include <QStringList>

namespace kadenzo::test
{

// The settings page and its account changes on the account pages' set-up,
// with the page's models in a registry (the user, the social graph, the tab
// bar) and the toasts recorded.
class SettingsScreenFixture : public AccountScreenFixture
{
protected:
    SettingsScreenFixture() : m_profiles(api())
    {
        registry.provide<UserModel>([] { return std::make_unique<UserModel>(); });
        registry.provide<TabBarModel>([] { return std::make_unique<TabBarModel>(); });
        registry.provide<FollowModel>(
            [this] {
                return std::make_unique<FollowModel>(FollowModel::Dependencies{&m_profiles, &m_preferences});
            });
        account.models = [this]
        {
            return AccountModels{user(),     &m_drumKitModel, &m_notesModel,
                                 &m_courses, &m_position,     registry.get<FollowModel>()};
        };
        account.clearUserState = [this](const AccountModels& models)
        { return users().clearUserState(models.user, models.drumKit, models.position, models.follow); };
        account.userApi = &userApi();
        settingsServices.preferences = &m_preferences;
        settingsServices.userApi = &userApi();
        settingsServices.package = &package;
        m_server.Route("/security/signout", answer(200, "{}"));
    }

    UserModel* user() { return registry.get<UserModel>(); }
    // A stored user with tokens; verified unless said otherwise.
    void signIn(const QString& email = QStringLiteral("ringo@example.org"), bool verified = true,
                bool privateProfile = false)
    {
        storeTokens(QStringLiteral("access-1"), 3600);
        User stored;
        stored.email = email;
        stored.username = QStringLiteral("ringo");
        stored.verified = verified ? 1 : 0;
        stored.hasPrivateProfile = privateProfile ? 1 : 0;
        user()->setUser(stored);
    }
    SettingsScreen* openSettings()
    {
        return open(new SettingsScreen(registry, screens, settingsServices, account));
    }
    static void press(SettingsButton* row)
    {
        ASSERT_NE(row, nullptr);
        QTest::mouseClick(row, Qt::LeftButton, {}, row->rowRect().center());
    }

    ModelRegistry registry;
    PackageInfo package{QStringLiteral("Kadenzo"), QStringLiteral("kadenzo"), QStringLiteral("1.2.3"),
                        QStringLiteral("381"), QString()};
    // What the settings pages opened from here reach.
    SettingsServices settingsServices;
    // The pages the settings and social pages open.
    TestScreenFactory screens;
    ShownTransients shown;
    QStringList& toasts = shown.toasts;

private:
    ProfileApiService m_profiles;
};

} // namespace kadenzo::test
