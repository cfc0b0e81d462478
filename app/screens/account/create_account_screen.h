#pragma once

#include "models/enums/form_validation_state.h"
#include "screens/account/account_page.h"
#include "widgets/inputs/kadenzo_text_field.h"

#include <optional>

namespace kadenzo
{

class AssetImageView;
struct AccountServices;
class CheckboxText;
class KadenzoButton;
class ValidationWidget;

// The consent row of the sign-up page: the box and the consent sentence; a
// click outside the sentence's links toggles the box. UI thread.
class ConsentRow : public QWidget
{
    Q_OBJECT
public:
    explicit ConsentRow(std::function<void()> onToggle, QWidget* parent = nullptr);
    void setChecked(bool checked);
    void setHasError(bool hasError);
    CheckboxText* text() const { return m_text; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::function<void()> m_onToggle;
    AssetImageView* m_box;
    CheckboxText* m_text;
    bool m_pressed = false;
};

// The sign-up page: full name, e-mail, password and consent. A new account
// whose address needs confirming goes on to the code page and the first
// profile step, and the page closes once the user is verified; an account
// the server reports verified already logs "account_created" and the page
// stays. "Log In" replaces the page with the sign-in page. UI thread.
class CreateAccountScreen : public AccountPage
{
    Q_OBJECT
public:
    explicit CreateAccountScreen(const AccountServices& account, QWidget* parent = nullptr);

    void registerUser();
    void logInInstead();

    bool isLoading() const { return m_loading; }
    bool isTermsAccepted() const { return m_termsAccepted; }
    bool hasConsentError() const { return m_consentError; }
    const std::optional<FormValidationState>& state() const { return m_state; }
    KadenzoTextField* nameField() const { return m_name; }
    KadenzoTextField* emailField() const { return m_email; }
    KadenzoTextField* passwordField() const { return m_password; }
    ConsentRow* consentRow() const { return m_consent; }
    KadenzoButton* createButton() const { return m_button; }
    ValidationWidget* banner() const { return m_banner; }

private:
    void toggleTerms();
    void setState(std::optional<FormValidationState> state);
    void setLoading(bool loading);
    void verifyThenComplete(const QString& vid);

    const AccountServices& m_account;
    ValidationWidget* m_banner;
    KadenzoTextField* m_name = nullptr;
    KadenzoTextField* m_email = nullptr;
    KadenzoTextField* m_password = nullptr;
    ConsentRow* m_consent;
    KadenzoButton* m_button;
    KadenzoForm m_form;
    bool m_autoValidate = false;
    bool m_loading = false;
    bool m_termsAccepted = false;
    bool m_consentError = false;
    std::optional<FormValidationState> m_state;
};

} // namespace kadenzo
