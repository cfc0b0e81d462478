#pragma once

#include <QWidget>

namespace kadenzo
{

class KadenzoButton;
class PressableText;
class ScreenFactory;

// The card that invites a signed-out user to join: "Join Now!", a short
// text, "Create Account" (the sign-up page, modal) and "Log In" (the
// sign-in page, modal, after its usage event); `screens` makes the pages.
// UI thread.
class ProfileCreationCard : public QWidget
{
    Q_OBJECT
public:
    explicit ProfileCreationCard(ScreenFactory& screens, QWidget* parent = nullptr);

    KadenzoButton* createAccountButton() const { return m_create; }
    PressableText* logInButton() const { return m_logIn; }

    void createAccount();
    void logIn();

    static constexpr int kRadius = 20;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void openModal(QWidget* page);

    ScreenFactory& m_screens;
    KadenzoButton* m_create;
    PressableText* m_logIn;
};

} // namespace kadenzo
