#pragma once

#include <QWidget>

namespace kadenzo
{

class KadenzoButton;
class PressableText;
struct AccountServices;

// The card at the top of the settings list that invites a guest to create
// an account or to log in; both open their page modally. UI thread.
class SettingsCallToActionWidget : public QWidget
{
    Q_OBJECT
public:
    // The pages it opens reach `account`.
    explicit SettingsCallToActionWidget(const AccountServices& account, QWidget* parent = nullptr);

    KadenzoButton* createAccountButton() const { return m_create; }
    PressableText* logInButton() const { return m_logIn; }

private:
    KadenzoButton* m_create;
    PressableText* m_logIn;
};

} // namespace kadenzo
