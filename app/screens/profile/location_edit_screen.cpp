/*
 * Puts the location editor on a titled profile page and hands it the account and the clock; the
 * page itself keeps no user data and saves nothing.
 */
#include "screens/profile/location_edit_screen.h"

#include "app_localizations.h"
#include "screens/profile/profile_page_frame.h"
#include "services/clock/clock.h"
#include "utils/context/app_context.h"
#include "widgets/profile/location_edit_widget.h"

#include <QVBoxLayout>

namespace kadenzo
{

LocationEditScreen::LocationEditScreen(const AccountServices& account, QWidget* parent)
    : LocationEditScreen(account, systemClock(), parent)
{
}

LocationEditScreen::LocationEditScreen(const AccountServices& account, Clock& clock, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("LocationEditScreen"));
    // The texts may be missing, in which case a fixed English title is used. The title is chosen
    // once, when the page is built.
    const AppLocalizations* texts = appContext().localizations();
    QVBoxLayout* column = buildProfilePage(this, texts ? texts->locationTitle() : QStringLiteral("Location"));
    m_editor = new LocationEditWidget(account, clock);
    column->addWidget(m_editor);
    column->addStretch(1);
}

} // namespace kadenzo
