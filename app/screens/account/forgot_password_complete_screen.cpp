/*
 * Ends the password reset with a check mark and a button that leads back past the reset page. The
 * constructor lays out the page and wires the button to backToLogin(), which closes this page and
 * then the reset page it was given. That page is held through a QPointer, so it may be absent or
 * already destroyed.
 */
#include "screens/account/forgot_password_complete_screen.h"

#include "utils/styles/localization_extension.h"
#include "utils/styles/theme.h"
#include "widgets/account/checkmark_animation_widget.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/page/styled_label.h"

#include <QVBoxLayout>

namespace kadenzo
{

ForgotPasswordCompleteScreen::ForgotPasswordCompleteScreen(AccountPage* resetPage, QWidget* parent)
    : AccountPage(QStringLiteral("ForgotPasswordCompleteScreen"),
                  AppLocalization::instance().passwordSavedTitle(), false, parent),
      m_resetPage(resetPage),
      m_button(new KadenzoButton(KadenzoButtonStyle::secondary, KadenzoButtonSize::regular,
                                 AppLocalization::instance().backToLoginButton()))
{
    auto* body = new StyledLabel(Theme::TextStyle::bodyLarge);
    body->setObjectName(QStringLiteral("passwordSavedBody"));
    body->setText(AppLocalization::instance().passwordSavedBody());
    body->setColor(Theme::darkText);
    body->setAlignment(Qt::AlignHCenter);
    m_button->setObjectName(QStringLiteral("backToLoginButton"));
    m_button->setOnPressed([this] { backToLogin(); });

    column()->setContentsMargins(16, 0, 16, 16);
    column()->setSpacing(0);
    column()->addSpacing(32);
    column()->addWidget(new CheckmarkAnimationWidget(), 0, Qt::AlignHCenter);
    column()->addSpacing(48);
    column()->addWidget(body);
    column()->addSpacing(48);
    column()->addWidget(m_button);
    column()->addStretch();
}

void ForgotPasswordCompleteScreen::backToLogin()
{
    // A second press after the page has closed does nothing, so the reset page is not closed twice
    // from here.
    if (!isOpen())
    {
        return;
    }
    // This page goes first because it lies on top of the reset page. m_resetPage is read
    // afterwards, so this object has to outlive its own close().
    close();
    if (m_resetPage)
    {
        m_resetPage->close();
    }
}

} // namespace kadenzo
