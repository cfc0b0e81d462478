#pragma once

#include <QWidget>

namespace kadenzo
{

struct AccountServices;
class KadenzoButton;
class SignedOutCarouselWidget;

// The signed-out page: the carousel, "Log In" and the create-account
// button, and the footer its host gives. Each button opens its page as a
// modal page; once that page has gone (signed in or cancelled), the page
// that holds this one closes. UI thread.
class AccountSignedOutScreen : public QWidget
{
    Q_OBJECT
public:
    // The pages it opens reach `account`.
    AccountSignedOutScreen(const AccountServices& account, QWidget* footer, QWidget* parent = nullptr);

    SignedOutCarouselWidget* carousel() const { return m_carousel; }
    KadenzoButton* logInButton() const { return m_logIn; }
    KadenzoButton* createAccountButton() const { return m_createAccount; }

private:
    void openThenCloseHolder(QWidget* page);

    SignedOutCarouselWidget* m_carousel;
    KadenzoButton* m_logIn;
    KadenzoButton* m_createAccount;
};

// The sign-up invitation as a modal page: the signed-out page with "Close"
// as its footer. UI thread.
class SignUpModalScreen : public QWidget
{
    Q_OBJECT
public:
    explicit SignUpModalScreen(const AccountServices& account, QWidget* parent = nullptr);
    AccountSignedOutScreen* content() const { return m_content; }
    QWidget* closeButton() const { return m_close; }

private:
    AccountSignedOutScreen* m_content;
    QWidget* m_close;
};

} // namespace kadenzo
