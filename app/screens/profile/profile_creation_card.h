#pragma once

#include <QWidget>

namespace kadenzo
{

class KadenzoButton;
class PressableText;

// The card that invites a signed-out user to join: "Join Now!", a short
// text, "Create Account" (the sign-up page, modal) and "Log In" (the
// sign-in page, modal, after its usage event). UI thread.
class ProfileCreationCard : public QWidget
{
    Q_OBJECT
public:
    explicit ProfileCreationCard(QWidget* parent = nullptr);

    KadenzoButton* createAccountButton() const { return m_create; }
    PressableText* logInButton() const { return m_logIn; }

    void createAccount();
    void logIn();

    static constexpr int kRadius = 20;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    KadenzoButton* m_create;
    PressableText* m_logIn;
};

} // namespace kadenzo
