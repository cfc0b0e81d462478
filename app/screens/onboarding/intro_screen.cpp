/*
 * Builds the guide's first page and sends the user on from it. The constructor opens the video,
 * starts loading a kit, lets build() make the sheet and then slips its own three buttons into the
 * finished body. The guest button replaces this page at once, while the two account buttons go
 * through openAccountScreen(), whose close callback decides whether to move on.
 * m_accountScreenShown is set before that push and cleared in the callback.
 */
#include "screens/onboarding/intro_screen.h"

#include "models/provider/model_registry.h"
#include "models/state/drum_kit_model.h"
#include "models/state/notes_model.h"
#include "models/state/onboarding_model.h"
#include "models/state/position_model.h"
#include "models/state/user_model.h"
#include "screens/onboarding/onboarding_flow.h"
#include "screens/onboarding/onboarding_sheet_widget.h"
#include "screens/onboarding/onboarding_video_view.h"
#include "services/analytics/onboarding_analytics.h"
#include "utils/context/app_context.h"
#include "utils/styles/localization_extension.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/buttons/pressable_text.h"
#include "widgets/page/styled_label.h"

#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace kadenzo
{

const QString IntroScreen::kVideo =
    QStringLiteral("asset://assets/images/onboarding/onboarding-intro-desktop.mp4");

IntroScreen::IntroScreen(ModelRegistry& models, ScreenFactory& screens, QWidget* parent)
    : OnboardingPage(models, QStringLiteral("IntroScreen"), parent), m_screens(screens)
{
    OnboardingAnalytics::introScreenPresented(appContext().analytics());
    const AppLocalizations& texts = AppLocalization::instance();
    m_video = new OnboardingVideoView(OnboardingVideoView::Fit::contain);
    m_video->open(kVideo);
    // Without a DrumKitModel in the registry the page still opens, with no kit loaded here.
    if (auto* drumKit = models.get<DrumKitModel>())
    {
        drumKit->loadSelectedDrumKit(0, models.get<UserModel>(), models.get<NotesModel>(),
                                     models.get<PositionModel>(), false);
    }
    // The page is the timer's context object, so Qt drops the pending repaint if the page is
    // deleted within the second.
    QTimer::singleShot(1000, this, qOverload<>(&QWidget::update));

    auto* actions = new QWidget();
    auto* column = new QVBoxLayout(actions);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto* logIn =
        new KadenzoButton(KadenzoButtonStyle::primary, KadenzoButtonSize::regular, texts.logInButtonTitle());
    logIn->setObjectName(QStringLiteral("logInButton"));
    logIn->setOnPressed(
        [this]
        {
            OnboardingAnalytics::introSignInTapped(appContext().analytics());
            openAccountScreen(OnboardingRoutes::login(m_screens));
        });
    auto* signUp = new KadenzoButton(KadenzoButtonStyle::secondary, KadenzoButtonSize::regular,
                                     texts.createAccountTitle());
    signUp->setObjectName(QStringLiteral("signUpButton"));
    signUp->setOnPressed(
        [this]
        {
            OnboardingAnalytics::introSignUpTapped(appContext().analytics());
            openAccountScreen(OnboardingRoutes::createAccount(m_screens));
        });
    auto* guest = new PressableText(texts.continueWithoutButton());
    guest->setObjectName(QStringLiteral("continueWithoutButton"));
    guest->setFont(Theme::font(Theme::TextStyle::titleSmall));
    guest->setColor(Theme::text);
    guest->setAction(
        [this]
        {
            OnboardingAnalytics::introExploreTapped(appContext().analytics());
            OnboardingFlow::replaceWith(this, OnboardingRoutes::connectDevice(m_models, m_screens));
        });
    column->addWidget(logIn);
    column->addWidget(signUp);
    column->addWidget(guest);
    // A window 375 wide gets 18 below the buttons and one 376 wide gets 36; without a root window
    // it is 36 too.
    column->addSpacing(appContext().root && appContext().root->width() <= 375 ? 18 : 36);

    Content content;
    content.header = m_video;
    content.title = texts.introTitle();
    build(content);
    // build() has to run first, since it creates the sheet searched here. The title's parent is
    // the body made by titledBody(), whose column ends in a stretch when there is no bottom block,
    // so the buttons land at the lower edge.
    if (auto* body = sheet() ? sheet()->findChild<QWidget*>(QStringLiteral("title")) : nullptr)
    {
        if (auto* bodyColumn = qobject_cast<QVBoxLayout*>(body->parentWidget()->layout()))
        {
            bodyColumn->addWidget(actions);
        }
    }
}

void IntroScreen::openAccountScreen(QWidget* screen)
{
    // A null route means there is no screen to open. Returning before the flag is set matters, as
    // no close callback would run to clear it.
    if (!screen)
    {
        return;
    }
    m_accountScreenShown = true;
    // The callback may run after this page is gone, so it holds a QPointer, which turns null when
    // the page is deleted.
    QPointer<IntroScreen> self(this);
    OnboardingFlow::pushOver(this, screen,
                             [self]
                             {
                                 if (!self)
                                 {
                                     return;
                                 }
                                 self->m_accountScreenShown = false;
                                 auto* user = self->m_models.get<UserModel>();
                                 // Closing the account screen without a verified user leaves this
                                 // page in place, so another choice can be made.
                                 if (user && user->hasVerifiedUser())
                                 {
                                     OnboardingFlow::replaceWith(self, OnboardingRoutes::connectDevice(
                                                                           self->m_models, self->m_screens));
                                 }
                             });
}

void IntroScreen::back()
{
    // m_onboarding is a QPointer and may be null here; refusedBack() then does nothing.
    OnboardingFlow::refusedBack(this, m_onboarding);
}

} // namespace kadenzo
