/*
 * Shows a playable drum kit above the explanatory text. The kit sits in an overlay layer and not
 * in the header, and the page's content is handed to build() once all of it is set. Continuing
 * leads to the courses page and going back to the finger drumming introduction, each replacing
 * this page after the tap is reported.
 */
#include "screens/onboarding/how_to_finger_drum_screen.h"

#include "models/provider/model_registry.h"
#include "screens/onboarding/onboarding_flow.h"
#include "services/analytics/onboarding_analytics.h"
#include "utils/context/app_context.h"
#include "utils/styles/localization_extension.h"
#include "widgets/drum_kit/drum_kit_widget.h"

#include <QVBoxLayout>

namespace kadenzo
{

HowToFingerDrumScreen::HowToFingerDrumScreen(ModelRegistry& models, ScreenFactory& screens, QWidget* parent)
    : OnboardingPage(models, QStringLiteral("HowToFingerDrumScreen"), parent), m_screens(screens)
{
    OnboardingAnalytics::howToFingerDrumPresented(appContext().analytics());
    const AppLocalizations& texts = AppLocalization::instance();
    Content content;
    // The header is left blank because the kit is drawn by the overlay over it.
    content.header = new QWidget();
    // The live kit, 48 below the top of the card, as wide as 500 at most.
    auto* kitLayer = new QWidget();
    auto* column = new QVBoxLayout(kitLayer);
    // The offset is a margin of the layer's layout, so it moves the kit down and not the layer
    // itself.
    column->setContentsMargins(0, 48, 0, 0);
    auto* kit = new DrumKitWidget(models, 1.0);
    kit->setObjectName(QStringLiteral("liveKit"));
    column->addWidget(kit, 0, Qt::AlignHCenter | Qt::AlignTop);
    // The stretch takes the height left under the kit, which keeps the kit at the top however tall
    // the layer becomes.
    column->addStretch(1);
    // Over the card above the body only: the body's buttons stay pressable.
    content.overlay = kitLayer;
    content.overlayAboveBody = true;
    content.title = texts.howToFingerDrumTitle();
    content.text = texts.howToFingerDrumBody();
    content.backArrow = true;
    OnboardingBottomOptions bottom;
    bottom.primaryTitle = texts.continueButton();
    bottom.primaryAction = [this]
    {
        OnboardingAnalytics::howToFingerDrumContinueTapped(appContext().analytics());
        OnboardingFlow::replaceWith(this, OnboardingRoutes::exploreCourses(m_models, false));
    };
    content.bottom = bottom;
    build(content);
}

void HowToFingerDrumScreen::back()
{
    OnboardingAnalytics::howToFingerDrumBackTapped(appContext().analytics());
    // The introduction was replaced when this page opened, so going back requests a new one, whose
    // constructor runs again.
    OnboardingFlow::replaceWith(this, OnboardingRoutes::fingerDrumming(m_models, m_screens));
}

} // namespace kadenzo
