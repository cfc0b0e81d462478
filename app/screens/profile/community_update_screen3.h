#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

namespace kadenzo
{

struct AccountServices;
class Clock;
class LocationEditWidget;
class OnboardingBottomWidget;
class UserModel;

// The first step after a sign-up, the place: the location editor, then
// "Next" (enabled once a city and a country code are stored) and, while
// they are not, "Maybe Later"; both open the picture and birth-date step
// over `opener`. UI thread.
class CommunityUpdateScreen3 : public QWidget
{
    Q_OBJECT
public:
    CommunityUpdateScreen3(const AccountServices& account, QWidget* opener, Clock& clock,
                           QWidget* parent = nullptr);
    CommunityUpdateScreen3(const AccountServices& account, QWidget* opener, QWidget* parent = nullptr);

    // Opens the steps over `opener` (the sign-up page), on `account`;
    // `closed` runs once they have gone, or at once when no navigator holds
    // `opener`.
    static void open(const AccountServices& account, QWidget* opener, std::function<void()> closed);

    // A non-empty stored city and a stored country code ("" counts).
    static bool locationComplete(const UserModel* user);

    LocationEditWidget* editor() const { return m_editor; }
    OnboardingBottomWidget* bottom() const { return m_bottom; }

private:
    void refresh();
    void next();

    const AccountServices& m_account;
    QPointer<QWidget> m_opener;
    QPointer<UserModel> m_userModel;
    LocationEditWidget* m_editor;
    OnboardingBottomWidget* m_bottom;
};

} // namespace kadenzo
