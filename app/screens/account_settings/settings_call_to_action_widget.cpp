/*
 * Invites a signed-out user to create an account or log in. Each of the two controls first records
 * the tap for analytics and then pushes its page as a modal above the current one. The widget
 * keeps no state beyond the controls.
 */
#include "screens/account_settings/settings_call_to_action_widget.h"

#include "screens/account/create_account_screen.h"
#include "screens/account/login_screen.h"
#include "services/analytics/account_analytics.h"
#include "utils/context/app_context.h"
#include "utils/styles/localization_extension.h"
#include "utils/styles/theme.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/buttons/pressable_text.h"
#include "widgets/navigation/kadenzo_navigator.h"
#include "widgets/page/styled_label.h"

#include <QVBoxLayout>

namespace kadenzo
{

namespace
{
// Shared by both taps, so analytics receives the same location for either of them.
const QString kAccountLocation = QStringLiteral("SignUpLocation.account");

// Both pushes take their options from here, so the two pages open in the same way.
PushOptions modal()
{
    PushOptions options;
    options.showModal = true;
    return options;
}
} // namespace

// The tap handlers keep a reference to account, not a copy, so the object passed in has to outlive
// this widget. The pages are created only on a tap, a new one each time.
SettingsCallToActionWidget::SettingsCallToActionWidget(const AccountServices& account, QWidget* parent)
    : QWidget(parent), m_create(new KadenzoButton(KadenzoButtonStyle::primary, KadenzoButtonSize::regular,
                                                  AppLocalization::instance().createAccountTitle())),
      m_logIn(new PressableText(AppLocalization::instance().logInButtonTitle()))
{
    setObjectName(QStringLiteral("SettingsCallToActionWidget"));
    auto* title = new StyledLabel(Theme::TextStyle::titleMedium);
    title->setObjectName(QStringLiteral("joinNowTitle"));
    title->setText(AppLocalization::instance().joinNowTitle());
    title->setColor(Theme::darkText);
    title->setAlignment(Qt::AlignHCenter);

    m_create->setObjectName(QStringLiteral("createAccountButton"));
    m_create->setOnPressed(
        [this, &account]
        {
            AccountAnalytics::createAccountTapped(kAccountLocation, appContext().analytics());
            KadenzoNavigator::push(this, new CreateAccountScreen(account), modal());
        });
    m_logIn->setObjectName(QStringLiteral("logInButton"));
    m_logIn->setFont(Theme::font(Theme::TextStyle::titleMedium));
    m_logIn->setColor(Theme::accentBlue);
    m_logIn->setAction(
        [this, &account]
        {
            AccountAnalytics::logInTapped(kAccountLocation, appContext().analytics());
            KadenzoNavigator::push(this, new LoginScreen(account), modal());
        });

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addSpacing(24);
    column->addWidget(title);
    column->addSpacing(16);
    column->addWidget(m_create);
    column->addSpacing(8);
    // The alignment keeps the text link at its own width in the middle, whereas the button above
    // it is added without one and may fill the row.
    column->addWidget(m_logIn, 0, Qt::AlignHCenter);
    column->addSpacing(16);
}

} // namespace kadenzo
