/*
 * Shows the location editor above a bottom bar whose buttons follow the stored user. The user
 * model's change signal runs refresh(), which tests whether the location is complete and sets up
 * the bar again. Both buttons lead to next(), which pushes the following page without popping this
 * one, so this page stays beneath it on the navigator.
 */
#include "screens/profile/community_update_screen3.h"

#include "app_localizations.h"
#include "models/state/user_model.h"
#include "screens/profile/community_update_screen4.h"
#include "screens/profile/profile_page_frame.h"
#include "services/clock/clock.h"
#include "utils/context/app_context.h"
#include "utils/styles/theme.h"
#include "widgets/account/account_services.h"
#include "widgets/buttons/pressable_text.h"
#include "widgets/navigation/kadenzo_navigator.h"
#include "widgets/page/onboarding_bottom_widget.h"
#include "widgets/page/styled_label.h"
#include "widgets/profile/location_edit_widget.h"

#include <QVBoxLayout>

namespace kadenzo
{

namespace
{
const AppLocalizations& stepTexts()
{
    // Built on the first call and kept until the program ends, so the returned fallback reference
    // stays valid. The app's own texts are looked up again on each call.
    static const std::unique_ptr<AppLocalizations> english =
        lookupAppLocalizations(QLocale(QLocale::English));
    const AppLocalizations* current = appContext().localizations();
    return current ? *current : *english;
}
} // namespace

CommunityUpdateScreen3::CommunityUpdateScreen3(const AccountServices& account, QWidget* opener,
                                               QWidget* parent)
    : CommunityUpdateScreen3(account, opener, systemClock(), parent)
{
}

// The account is held by reference and must outlive the page.
CommunityUpdateScreen3::CommunityUpdateScreen3(const AccountServices& account, QWidget* opener, Clock& clock,
                                               QWidget* parent)
    : QWidget(parent), m_account(account), m_opener(opener)
{
    setObjectName(QStringLiteral("CommunityUpdateScreen3"));
    const AppLocalizations& texts = stepTexts();
    m_userModel = AccountPages::userModel(m_account);
    m_bottom = new OnboardingBottomWidget();
    QVBoxLayout* column = buildProfilePage(this, texts.accountSettingsTitle(), m_bottom);
    auto* heading = new StyledLabel(Theme::TextStyle::headlineSmall);
    heading->setText(texts.updateLocationTitle());
    column->addWidget(heading);
    auto* description = new StyledLabel(Theme::TextStyle::bodyMedium);
    description->setText(texts.updateLocationDescription());
    column->addWidget(description);
    column->addSpacing(8);
    m_editor = new LocationEditWidget(m_account, clock);
    column->addWidget(m_editor);
    column->addStretch(1);
    // Without a user model the page still works: refresh() then treats the location as incomplete.
    // The direct call below is needed because the signal reports only later changes.
    if (m_userModel)
    {
        connect(m_userModel, &StateModel::changed, this, &CommunityUpdateScreen3::refresh);
    }
    refresh();
}

void CommunityUpdateScreen3::open(const AccountServices& account, QWidget* opener,
                                  std::function<void()> closed)
{
    // Calling an empty std::function throws, so this wrapper makes an omitted callback harmless on
    // both paths below.
    auto done = [closed = std::move(closed)]
    {
        if (closed)
        {
            closed();
        }
    };
    if (!KadenzoNavigator::push(opener, new CommunityUpdateScreen3(account, opener), PushOptions{}, done))
    {
        done();
    }
}

bool CommunityUpdateScreen3::locationComplete(const UserModel* user)
{
    if (!user || !user->user())
    {
        return false;
    }
    const User& stored = *user->user();
    // A city "Oslo" with a country code passes; an empty city with the same code does not.
    return stored.city && !stored.city->isEmpty() && stored.countryCode.has_value();
}

void CommunityUpdateScreen3::refresh()
{
    const AppLocalizations& texts = stepTexts();
    const bool complete = locationComplete(m_userModel);
    m_bottom->setPrimary(texts.nextTitle(), complete, [this] { next(); });
    m_bottom->setText(texts.maybeLaterButton(), [this] { next(); });
    // While the location is incomplete, the primary button is disabled and this one is the way on;
    // afterwards it is hidden.
    m_bottom->textButton()->setVisible(!complete);
}

void CommunityUpdateScreen3::next()
{
    // The pointer turns null if the opener is destroyed; this page then stands in as the place to
    // push from.
    QWidget* opener = m_opener ? m_opener.data() : this;
    KadenzoNavigator::push(opener, new CommunityUpdateScreen4(m_account, opener));
}

} // namespace kadenzo
