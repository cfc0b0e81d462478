#pragma once

#include "screens/account/account_page.h"

#include <QFuture>

#include <optional>

namespace kadenzo
{

class KadenzoButton;
struct AccountServices;
class ValidationWidget;
class VerifyAccountWidget;

// The code page for an address not yet verified, opened from the sign-in
// banner: asks the server to mail a code, then shows the code form. The
// form's success reloads the user (the code signed them in) and closes the
// page. A failed request for the code shows its banner and a retry. UI thread.
class VerifyAccountScreen : public AccountPage
{
    Q_OBJECT
public:
    VerifyAccountScreen(const AccountServices& account, const QString& email, QWidget* parent = nullptr);

    const std::optional<QString>& vid() const { return m_vid; }
    VerifyAccountWidget* form() const { return m_form; }
    ValidationWidget* banner() const { return m_banner; }
    // Asks for the code again (the retry button).
    void requestCode();

private:
    const AccountServices& m_account;
    QString m_email;
    std::optional<QString> m_vid;
    QWidget* m_spinner;
    ValidationWidget* m_banner;
    KadenzoButton* m_retry;
    VerifyAccountWidget* m_form = nullptr;
    bool m_requesting = false;
};

// The code page of a new account: the code form for the registration's
// verification id. Its success reloads the user, closes the page and logs
// "account_created". UI thread.
class CreateAccountVerifyScreen : public AccountPage
{
    Q_OBJECT
public:
    CreateAccountVerifyScreen(const AccountServices& account, const QString& vid, QWidget* parent = nullptr);
    VerifyAccountWidget* form() const { return m_form; }

private:
    VerifyAccountWidget* m_form;
};

// The reload after a confirmed code: the services' user reload (with its
// second's wait), or nothing when they have none.
QFuture<void> reloadSignedInUser(const AccountServices& account);

} // namespace kadenzo
