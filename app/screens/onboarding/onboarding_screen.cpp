/*
 * Starts the first-run guide and then serves as its backdrop. The constructor does the one-time
 * work and queues openFirstScreen, which chooses the first page and pushes it over this widget.
 */
#include "screens/onboarding/onboarding_screen.h"

#include "models/provider/model_registry.h"
#include "models/state/onboarding_model.h"
#include "models/state/user_model.h"
#include "screens/onboarding/onboarding_flow.h"
#include "services/analytics/onboarding_analytics.h"
#include "services/api/drum_kit_api_service.h"
#include "services/storage/preferences.h"
#include "utils/context/app_context.h"
#include "utils/styles/theme.h"
#include "widgets/navigation/kadenzo_navigator.h"

#include <QPainter>
#include <QTimer>

namespace kadenzo
{

OnboardingScreen::OnboardingScreen(ModelRegistry& models, ScreenFactory& screens, DrumKitApiService* drumKits,
                                   QWidget* parent)
    : QWidget(parent), m_models(models), m_screens(screens)
{
    setObjectName(QStringLiteral("OnboardingScreen"));
    OnboardingAnalytics::onboardingStarted(appContext().analytics());
    // Not awaited: the presets are there by the time a kit is matched, or later.
    if (drumKits)
    {
        drumKits->getElectronicDrumKits();
    }
    // Writes the default only when the key is absent, so a choice stored earlier survives another
    // run of the guide.
    if (auto* onboarding = models.get<OnboardingModel>();
        onboarding && !onboarding->preferences().contains(OnboardingModel::kSheetMusicEnabledKey))
    {
        onboarding->preferences().setBool(OnboardingModel::kSheetMusicEnabledKey, false);
    }
    // Waits for the event loop, because the push starts from this widget, which its creator has
    // yet to place. If the widget is destroyed first, the call is dropped.
    QTimer::singleShot(0, this, &OnboardingScreen::openFirstScreen);
}

void OnboardingScreen::openFirstScreen()
{
    // Without a user model the guide starts at the intro, as for an unverified user.
    auto* user = m_models.get<UserModel>();
    QWidget* first = user && user->hasVerifiedUser() ? OnboardingRoutes::connectDevice(m_models, m_screens)
                                                     : OnboardingRoutes::intro(m_models, m_screens);
    PushOptions options;
    // The first page appears at once, without a transition from the empty backdrop.
    options.animated = false;
    KadenzoNavigator::push(this, first, options);
}

void OnboardingScreen::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), Theme::pageBackground);
}

} // namespace kadenzo
