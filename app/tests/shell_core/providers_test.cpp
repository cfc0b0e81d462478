// The 29 providers: order, start-up models, laziness, scopes.
#include "models/classes/profile_user.h"
#include "models/provider/model_registry.h"
#include "models/provider/provider_helper.h"
#include "models/state/activity_model.h"
#include "models/state/appearance_model.h"
#include "models/state/audio_model.h"
#include "models/state/cache_model.h"
#include "models/state/course_model.h"
#include "models/state/drum_kit_model.h"
#include "models/state/follow_model.h"
#include "models/state/language_model.h"
#include "models/state/onboarding_model.h"
#include "models/state/sensors_model.h"
#include "models/state/tab_bar_model.h"
#include "models/state/user_model.h"
#include "services/kadenzo_interop_sender.h"
#include "services/storage/preferences.h"
#include "support/wait.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <stdexcept>

namespace kadenzo
{
namespace
{

// Members are built top to bottom and destroyed in reverse, so the registry with its models goes
// before the preferences and the sender those models were set up with, and the temporary folder is
// removed last.
class ProvidersTest : public testing::Test
{
protected:
    // No host behind it: what the volume and audio models send goes nowhere.
    KadenzoInteropSender sender{nullptr};
    // Has to stand above the preferences, whose initializer already asks it for a path.
    QTemporaryDir folder;
    Preferences preferences{folder.filePath(QStringLiteral("prefs.ini"))};
    ModelRegistry registry;
};

// createProviders fills the registry and builds only some of the models; the rest come into being
// on their first get. The positions are zero-based, so at(28) is the last of the 29.
TEST_F(ProvidersTest, RegistersTheTwentyNineInOrderAndBuildsOnlyTheStartUpModels)
{
    ProviderHelper::createProviders(registry, preferences, sender);
    const std::vector<std::type_index> types = registry.registeredTypes();
    // An assertion that ends the test: with a shorter list the at() calls below would throw
    // instead of giving a readable failure.
    ASSERT_EQ(types.size(), 29u);
    EXPECT_EQ(types.at(0), std::type_index(typeid(UserModel)));
    EXPECT_EQ(types.at(2), std::type_index(typeid(OnboardingModel)));
    EXPECT_EQ(types.at(5), std::type_index(typeid(TabBarModel)));
    EXPECT_EQ(types.at(21), std::type_index(typeid(SensorsModel)));
    EXPECT_EQ(types.at(26), std::type_index(typeid(LanguageModel)));
    EXPECT_EQ(types.at(28), std::type_index(typeid(AppearanceModel)));

    // These checks must come before any get, because get builds the model it is asked for and
    // would turn the false answers into true ones.
    EXPECT_TRUE(registry.isCreated<UserModel>());
    EXPECT_TRUE(registry.isCreated<AudioModel>());
    EXPECT_TRUE(registry.isCreated<AppearanceModel>());
    EXPECT_FALSE(registry.isCreated<TabBarModel>());
    EXPECT_FALSE(registry.isCreated<FollowModel>());
    EXPECT_FALSE(registry.isCreated<CacheModel>());

    // The first get builds the tab bar model, starting at tab 0; the second must hand back that
    // same object, not a new one.
    TabBarModel* tabs = registry.get<TabBarModel>();
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->selectedIndex(), 0);
    EXPECT_EQ(registry.get<TabBarModel>(), tabs);
}

// The audio model exists as soon as createProviders returns, so the sensors model has to be given
// that object. Comparing addresses catches a second audio model, which would otherwise look the
// same.
TEST_F(ProvidersTest, ALateSensorsModelGetsTheOneAudioModel)
{
    ProviderHelper::createProviders(registry, preferences, sender);
    AudioModel* audio = registry.get<AudioModel>();
    SensorsModel* sensors = registry.get<SensorsModel>();
    ASSERT_NE(sensors, nullptr);
    EXPECT_EQ(sensors->audioModel(), audio);
}

TEST_F(ProvidersTest, AFailingFactoryStopsTheRestAndIsReported)
{
    StartupModelFactories factories;
    // The return type is spelled out because a lambda that only throws would be deduced to return
    // void and would not fit a factory of models.
    factories.drumKitModel = []() -> std::unique_ptr<DrumKitModel> { throw std::runtime_error("no kits"); };
    EXPECT_THROW(ProviderHelper::createProviders(registry, preferences, sender, factories),
                 std::runtime_error);
    // After the throw the registry lists no type at all, so a caller that catches the error does
    // not come upon a half-filled one.
    EXPECT_TRUE(registry.registeredTypes().empty());
}

TEST_F(ProvidersTest, AScopeSeesItsOwnAndTheOuterModelsButNotTheOtherWayRound)
{
    ProviderHelper::createProviders(registry, preferences, sender);
    // The pointer names the outer registry. The scope is a local while the outer one is a member
    // of the fixture, so the scope is destroyed first and its pointer stays valid.
    ModelRegistry scope(&registry);
    scope.provide<ActivityModel>([]
                                 { return std::make_unique<ActivityModel>(ActivityModel::Dependencies{}); });
    // Lookup runs outwards only: the scope answers with its own activity model, passes the tab bar
    // request on to the outer registry and gets the same object, while the outer registry answers
    // null for a type that only the scope provides.
    EXPECT_NE(scope.get<ActivityModel>(), nullptr);
    EXPECT_EQ(scope.get<TabBarModel>(), registry.get<TabBarModel>());
    EXPECT_EQ(registry.get<ActivityModel>(), nullptr);
    // The flag is set on the outer registry but the search starts at the scope, so find too has to
    // reach a model that the scope does not provide itself.
    registry.setRootUiExists(true);
    EXPECT_NE(scope.find<TabBarModel>(), nullptr);
}

TEST_F(ProvidersTest, TheProvidedCourseModelKeepsTheSheetMusicSwitchAcrossARestart)
{
    ProviderHelper::createProviders(registry, preferences, sender);
    CourseModel* courses = registry.get<CourseModel>();
    ASSERT_NE(courses, nullptr);
    // Runs what was queued while the model was being built, so that nothing from the set-up can
    // arrive after the switch is flipped and undo it.
    ASSERT_TRUE(test::flushEvents());
    courses->toggleSheetMusic();
    EXPECT_TRUE(courses->sheetMusicEnabled());

    // The restart is a second Preferences on the same path with a registry of its own. The first
    // Preferences is still alive, so the value must be readable without waiting for the first to
    // be destroyed.
    Preferences reopened(folder.filePath(QStringLiteral("prefs.ini")));
    ModelRegistry restarted;
    ProviderHelper::createProviders(restarted, reopened, sender);
    CourseModel* again = restarted.get<CourseModel>();
    // As above, queued work runs first; the switch is read only after the new model has had the
    // chance to take over what was stored.
    ASSERT_TRUE(test::flushEvents());
    EXPECT_TRUE(again->sheetMusicEnabled());
}

// Two set-ups in one process (two starts, or a test after the app's): the
// models of each registry work with the services it was set up with.
TEST_F(ProvidersTest, EachRegistrysModelsWorkWithTheServicesItWasSetUpWith)
{
    QTemporaryDir otherFolder;
    Preferences other(otherFolder.filePath(QStringLiteral("prefs.ini")));
    // Stores a cached profile under the given name before the providers are registered, so it is
    // already there whenever the follow model is built. The follow service is pointed at the same
    // preferences.
    const auto setUp = [this](ModelRegistry& models, Preferences& where, const QString& name)
    {
        ProfileUser cached;
        cached.username = name;
        where.setString(FollowModel::kCachedProfileKey, cached.toJson());
        StartupModelFactories factories;
        factories.services.follow.preferences = &where;
        ProviderHelper::createProviders(models, where, sender, factories);
    };
    ModelRegistry second;
    // Both registries are set up before either follow model is fetched. If the services were kept
    // in one shared place, the second call would replace the first and "ann" would come back as
    // "bob".
    setUp(registry, preferences, QStringLiteral("ann"));
    setUp(second, other, QStringLiteral("bob"));
    // The profile is dereferenced below, so a missing one has to end the test here.
    ASSERT_TRUE(registry.get<FollowModel>()->ownProfile());
    ASSERT_TRUE(second.get<FollowModel>()->ownProfile());
    EXPECT_EQ(registry.get<FollowModel>()->ownProfile()->username, QStringLiteral("ann"));
    EXPECT_EQ(second.get<FollowModel>()->ownProfile()->username, QStringLiteral("bob"));
}

TEST_F(ProvidersTest, OnboardingFollowsTheStoredFlagsAndItsEndIsStored)
{
    auto fresh = OnboardingModel::create(preferences);
    EXPECT_TRUE(fresh->onboardingDue());
    EXPECT_TRUE(fresh->connectionHelpDue());
    // Attached before the guide is finished, since a spy counts only signals sent after it was
    // made.
    QSignalSpy changed(fresh.get(), &StateModel::changed);
    fresh->finishOnboarding(QStringLiteral("ExploreCoursesScreen"), false);
    // Ending the guide changes the flag and the store, yet listeners hear of it once.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_FALSE(fresh->onboardingDue());
    EXPECT_EQ(preferences.getBool(QStringLiteral("tried_onboarding")), true);
    // A new model on the same preferences must read the stored flag; the old object's own state
    // plays no part here.
    EXPECT_FALSE(OnboardingModel::create(preferences)->onboardingDue());
}

TEST_F(ProvidersTest, LanguageModelRestoresAStoredChoiceAndNotifiesOnceEvenForAnUnknownCode)
{
    struct Case
    {
        const char* stored;
        const char* expected; // nullptr: none
        int notifications;
    };
    // "de" is restored and announced. "xx" is announced too but leaves no language, so listeners
    // cannot take a notification as proof of a choice. With nothing stored there is no signal.
    for (const Case c : {Case{"de", "de", 1}, Case{"xx", nullptr, 1}, Case{nullptr, nullptr, 0}})
    {
        // The preferences are shared by the rounds, and without clearing them the last case would
        // still find "xx".
        preferences.clear();
        if (c.stored)
        {
            preferences.setString(QStringLiteral("language"), QString::fromLatin1(c.stored));
        }
        LanguageModel model(preferences);
        // The restore is only queued by the constructor, so a spy attached before the events run
        // still sees it.
        QSignalSpy changed(&model, &StateModel::changed);
        ASSERT_TRUE(test::flushEvents()); // the restore the model posted on creation
        EXPECT_EQ(changed.count(), c.notifications) << (c.stored ? c.stored : "none");
        EXPECT_EQ(model.languageCode(), c.expected ? std::optional<QString>(QString::fromLatin1(c.expected))
                                                   : std::optional<QString>());
    }
    LanguageModel model(preferences);
    model.updateLocale(QLocale(QStringLiteral("ja")));
    EXPECT_EQ(preferences.getString(QStringLiteral("language")), QStringLiteral("ja"));
    // Taking the choice back removes the key instead of storing an empty text, so the next start
    // finds nothing stored, as in the last case of the table.
    model.updateLocale(std::nullopt);
    EXPECT_FALSE(preferences.contains(QStringLiteral("language")));
}

} // namespace
} // namespace kadenzo
