#pragma once

#include "models/enums/form_validation_state.h"
#include "screens/account/account_page.h"
#include "widgets/inputs/kadenzo_text_field.h"

#include <optional>

namespace kadenzo
{

class KadenzoButton;
struct AccountServices;
class PressableText;
class ValidationWidget;

// The sign-in page: e-mail and password, the forgotten-password link, the
// server's answer in the red banner (whose "here" opens the code page for
// the address last tried). A sign-in runs to its end even when the page has
// gone; the page then changes nothing. No Cancel while it runs. UI thread.
class LoginScreen : public AccountPage
{
    Q_OBJECT
public:
    explicit LoginScreen(const AccountServices& account, QWidget* parent = nullptr);

    void logIn();
    void forgotPassword();
    void verifyLoginTapped();

    bool isLoading() const { return m_loading; }
    const std::optional<FormValidationState>& state() const { return m_state; }
    const std::optional<QString>& lastEmail() const { return m_lastEmail; }
    KadenzoTextField* emailField() const { return m_email; }
    KadenzoTextField* passwordField() const { return m_password; }
    KadenzoButton* logInButton() const { return m_button; }
    ValidationWidget* banner() const { return m_banner; }

private:
    void setState(std::optional<FormValidationState> state);
    void setLoading(bool loading);

    const AccountServices& m_account;
    ValidationWidget* m_banner;
    KadenzoTextField* m_email = nullptr;
    KadenzoTextField* m_password = nullptr;
    KadenzoButton* m_button;
    KadenzoForm m_form;
    bool m_autoValidate = false;
    bool m_loading = false;
    std::optional<FormValidationState> m_state;
    std::optional<QString> m_lastEmail;
};

} // namespace kadenzo
