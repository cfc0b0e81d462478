#pragma once

#include "models/enums/forgot_password_step.h"
#include "screens/account/account_page.h"

#include <optional>

namespace kadenzo
{

class ForgotPasswordStepWidget;
struct AccountServices;

// The password reset: the step indicator over the current step, which is
// the address (step 1), the new password (step 2) or the mailed code
// (step 3). Steps only move forward; each is built fresh when it starts.
// Cancel ends the flow at any step. A confirmed code opens the completion
// page. UI thread.
class ForgotPasswordScreen : public AccountPage
{
    Q_OBJECT
public:
    ForgotPasswordScreen(const AccountServices& account, const QString& email, QWidget* parent = nullptr);

    void vidReceived(const QString& vid);
    void passwordChanged();
    void verifiedEmail();

    ForgotPasswordStep step() const { return m_step; }
    const std::optional<QString>& vid() const { return m_vid; }
    ForgotPasswordStepWidget* indicator() const { return m_indicator; }
    // The current step's content.
    QWidget* content() const { return m_content; }

private:
    void showStep(ForgotPasswordStep step);

    const AccountServices& m_account;
    QString m_email;
    ForgotPasswordStep m_step = ForgotPasswordStep::enterEmail;
    std::optional<QString> m_vid;
    ForgotPasswordStepWidget* m_indicator;
    QWidget* m_content = nullptr;
    QWidget* m_frame = nullptr;
};

} // namespace kadenzo
