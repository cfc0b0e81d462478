// The guide's flags: what start-up reads, how the guide ends, the connection help.
#include "models/state/onboarding_model.h"
#include "services/analytics/analytics_controller.h"
#include "services/analytics/analytics_value_text.h"
#include "services/storage/preferences.h"
#include "support/manual_clock.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kadenzo
{
namespace
{

// Checks which guide steps a newly created model reports as due from the stored flags, and what
// finishing the guide or showing the connection help changes, notifies and stores. Each test
// builds its model from the fixture's preferences file, hand-moved clock and analytics controller.
// SetUp turns each analytics event into one line of text, "name key=value,key=value", so a test
// can compare a whole event as a string. The folder must be declared before the preferences, whose
// path comes from it, and the event list before the controller, whose observer writes to it.
class OnboardingModelTest : public testing::Test
{
protected:
    void SetUp() override
    {
        analytics.setEventObserver(
            [this](const QString& name, const AnalyticsParameters& parameters)
            {
                QStringList values;
                for (const auto& [key, value] : parameters)
                {
                    values << key + QLatin1Char('=') + analyticsValueText(value);
                }
                events << name + QLatin1Char(' ') + values.join(QLatin1Char(','));
            });
    }

    QTemporaryDir folder;
    Preferences preferences{folder.filePath(QStringLiteral("prefs.ini"))};
    test::ManualClock clock;
    QStringList events;
    AnalyticsController analytics{{}, MeasurementSettings()};
};

TEST_F(OnboardingModelTest, StoredFlagsDecideWhatIsDue)
{
    struct Case
    {
        std::optional<bool> tried;
        std::optional<bool> triedConnecting;
        bool due;
        bool helpDue;
    };
    // An absent flag counts like a stored false: the first case has nothing stored and both steps
    // are due, and in the third a stored false leaves the guide due. The two flags are independent
    // of each other.
    for (const Case& c : {Case{{}, {}, true, true}, Case{true, {}, false, true},
                          Case{false, true, true, false}, Case{true, true, false, false}})
    {
        // The cases share one file, so a flag left from the previous case would spoil those that
        // expect it absent.
        preferences.clear();
        if (c.tried)
        {
            preferences.setBool(OnboardingModel::kTriedOnboardingKey, *c.tried);
        }
        if (c.triedConnecting)
        {
            preferences.setBool(OnboardingModel::kTriedConnectingKey, *c.triedConnecting);
        }
        auto model = OnboardingModel::create(preferences, clock, &analytics);
        EXPECT_EQ(model->onboardingDue(), c.due);
        EXPECT_EQ(model->connectionHelpDue(), c.helpDue);
        EXPECT_FALSE(model->showTabBarTips());
        EXPECT_FALSE(model->startedFromSettings());
        EXPECT_EQ(model->startTime(), clock.now());
    }
}

// The duration runs from the model's creation, not from the later repeat, and is cut to whole
// seconds: 65,900 ms gives 65, where rounding would give 66.
TEST_F(OnboardingModelTest, FinishingNotifiesBeforeItStoresAndCountsFromTheModelsCreation)
{
    auto model = OnboardingModel::create(preferences, clock, &analytics);
    // The guide ran a while after the app started, then was repeated from the settings.
    clock.advance(65'900);
    model->setStartedFromSettings(true);
    // Starts as false so that an empty value after the call proves that the handler ran and found
    // nothing stored yet.
    std::optional<bool> storedWhenNotified = false;
    int notified = 0;
    QObject::connect(model.get(), &StateModel::changed,
                     [&]
                     {
                         ++notified;
                         storedWhenNotified = preferences.getBool(OnboardingModel::kTriedOnboardingKey);
                         EXPECT_FALSE(model->onboardingDue());
                         EXPECT_FALSE(model->startedFromSettings());
                     });
    model->finishOnboarding(QStringLiteral("ExploreCoursesScreen"), false);
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(storedWhenNotified, std::nullopt);
    EXPECT_EQ(preferences.getBool(OnboardingModel::kTriedOnboardingKey), true);
    EXPECT_EQ(events.join(QLatin1Char('|')).toStdString(),
              "ob_finished location=ExploreCoursesScreen,triedTutorial=Yes,duration=65");
}

// The tips flag is sticky: finishing a second time can raise it but not clear it.
TEST_F(OnboardingModelTest, AFalseTipsArgumentKeepsAnEarlierTrue)
{
    auto model = OnboardingModel::create(preferences, clock, &analytics);
    model->finishOnboarding(QStringLiteral("a"), true);
    EXPECT_TRUE(model->showTabBarTips());
    model->finishOnboarding(QStringLiteral("b"), false);
    EXPECT_TRUE(model->showTabBarTips());
}

// The help flag is stored at once but emits no change, and the guide itself stays due because it
// has its own key.
TEST_F(OnboardingModelTest, ShowingTheConnectionHelpStoresItWithoutNotifying)
{
    auto model = OnboardingModel::create(preferences, clock, &analytics);
    QSignalSpy changed(model.get(), &StateModel::changed);
    model->showedConnectionHelp();
    EXPECT_FALSE(model->connectionHelpDue());
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(preferences.getBool(OnboardingModel::kTriedConnectingKey), true);
    EXPECT_TRUE(model->onboardingDue());
}

} // namespace
} // namespace kadenzo
