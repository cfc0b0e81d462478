/*
 * Shows signed-out users a carousel with buttons to log in or create an account, either embedded
 * in a page or as a modal with a close item. Both buttons report their tap, then open their screen
 * modally through `openThenCloseHolder`, whose callback also takes away the page that holds the
 * buttons. The modal wraps the same screen and passes its close item in as the footer. Pops are
 * guarded by a look at the navigator's current page, so that no other page is removed by mistake.
 */
#include "screens/account/account_signed_out_screen.h"

#include "screens/account/create_account_screen.h"
#include "screens/account/login_screen.h"
#include "services/analytics/account_analytics.h"
#include "utils/context/app_context.h"
#include "utils/styles/localization_extension.h"
#include "utils/styles/theme.h"
#include "widgets/account/signed_out_carousel_widget.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/buttons/pressable_text.h"
#include "widgets/navigation/kadenzo_navigator.h"
#include "widgets/navigation/navigator.h"

#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace kadenzo
{

namespace
{
// Sent with the tap events of both buttons.
const QString kOnboardingLocation = QStringLiteral("SignUpLocation.onboarding");

bool narrowWindow()
{
    const QWidget* root = appContext().root;
    // Without a root window the answer is false, which gives the wide spacing.
    return root != nullptr && root->width() <= 375;
}

// The page of `widget` on its navigator: the ancestor the navigator holds as
// its top route's content.
QWidget* holdingPage(QWidget* widget)
{
    Navigator* navigator = Navigator::of(widget);
    if (!navigator)
    {
        return nullptr;
    }
    // Climbs from the widget through its parents until it meets the navigator's current page. If
    // another page is on top, no ancestor matches and the result is null, which keeps the caller
    // from popping that other page.
    for (QWidget* page = widget; page != nullptr; page = page->parentWidget())
    {
        if (page == navigator->currentPage())
        {
            return page;
        }
    }
    return nullptr;
}
} // namespace

// The button handlers keep a reference to `account`, so the services must outlive this screen. A
// null `footer` leaves the column ending at the second button.
AccountSignedOutScreen::AccountSignedOutScreen(const AccountServices& account, QWidget* footer,
                                               QWidget* parent)
    : QWidget(parent), m_carousel(new SignedOutCarouselWidget()),
      m_logIn(new KadenzoButton(KadenzoButtonStyle::primary, KadenzoButtonSize::regular,
                                AppLocalization::instance().logInButtonTitle())),
      m_createAccount(new KadenzoButton(KadenzoButtonStyle::secondary, KadenzoButtonSize::regular,
                                        AppLocalization::instance().createAccountTitle()))
{
    setObjectName(QStringLiteral("AccountSignedOutScreen"));
    m_logIn->setObjectName(QStringLiteral("logInButton"));
    m_createAccount->setObjectName(QStringLiteral("createAccountButton"));
    m_logIn->setOnPressed(
        [this, &account]
        {
            AccountAnalytics::logInTapped(kOnboardingLocation, appContext().analytics());
            openThenCloseHolder(new LoginScreen(account));
        });
    m_createAccount->setOnPressed(
        [this, &account]
        {
            AccountAnalytics::createAccountTapped(kOnboardingLocation, appContext().analytics());
            openThenCloseHolder(new CreateAccountScreen(account));
        });
    // Windows up to 375 wide get a gap of 12 and a spacing of 6, wider ones 24 and 12.
    const int gap = narrowWindow() ? 12 : 24;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, gap, 24, gap);
    column->setSpacing(gap / 2);
    // The carousel alone has a stretch factor, so it takes the spare height and the buttons stay
    // at the bottom.
    column->addWidget(m_carousel, 1);
    column->addSpacing(gap);
    column->addWidget(m_logIn);
    column->addWidget(m_createAccount);
    if (footer)
    {
        column->addWidget(footer);
    }
}

void AccountSignedOutScreen::openThenCloseHolder(QWidget* page)
{
    // The screen may be destroyed before the callback runs; the guarded pointer is then null and
    // nothing is popped.
    QPointer<AccountSignedOutScreen> self(this);
    PushOptions options;
    options.showModal = true;
    KadenzoNavigator::push(this, page, options,
                           [self]
                           {
                               if (!self)
                               {
                                   return;
                               }
                               QWidget* holder = holdingPage(self);
                               Navigator* navigator = Navigator::of(self);
                               // Pops only when this screen's page is the current one and another
                               // route lies below it. When the screen sits in the navigator's sole
                               // page, that page stays.
                               if (holder && navigator && navigator->routeCount() > 1)
                               {
                                   navigator->pop();
                               }
                           });
}

SignUpModalScreen::SignUpModalScreen(const AccountServices& account, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SignUpModalScreen"));
    // A plain QWidget does not fill its background by default; without this the window colour set
    // below would not be painted.
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Theme::pageBackground);
    setPalette(palette);
    auto* close = new PressableText(AppLocalization::instance().closeTitle());
    close->setObjectName(QStringLiteral("closeButton"));
    close->setFont(Theme::font(Theme::TextStyle::titleSmall));
    close->setColor(Theme::text);
    close->setAlignment(Qt::AlignCenter);
    close->setMinimumHeight(44);
    m_close = close;
    QPointer<SignUpModalScreen> self(this);
    // The tap is reported first, whatever happens to the page. The pop then needs the modal to be
    // alive and on top, so a second tap after the page has gone does not remove the one beneath.
    close->setAction(
        [self]
        {
            AccountAnalytics::skipLogInTapped(appContext().analytics());
            Navigator* navigator = self ? Navigator::of(self) : nullptr;
            if (navigator && navigator->currentPage() == self)
            {
                navigator->pop();
            }
        });
    // The close item must exist by now, because the screen places it as the footer below its own
    // buttons.
    m_content = new AccountSignedOutScreen(account, close);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_content);
}

} // namespace kadenzo
