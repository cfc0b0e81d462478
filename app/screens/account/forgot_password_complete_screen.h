#pragma once

#include "screens/account/account_page.h"

#include <QPointer>

namespace kadenzo
{

class KadenzoButton;

// The end of a password reset: the check mark and "Back to log in", which
// closes this page and the reset page beneath it, so the sign-in page shows
// again. No close control; the back request is refused by its route.
// UI thread.
class ForgotPasswordCompleteScreen : public AccountPage
{
    Q_OBJECT
public:
    // `resetPage` closes with this page (if it is still open).
    explicit ForgotPasswordCompleteScreen(AccountPage* resetPage = nullptr, QWidget* parent = nullptr);

    void backToLogin();
    KadenzoButton* backButton() const { return m_button; }

private:
    QPointer<AccountPage> m_resetPage;
    KadenzoButton* m_button;
};

} // namespace kadenzo
