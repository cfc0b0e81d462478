#pragma once

#include "models/database/user.h"
#include "models/state/state_model.h"
#include "services/state/user_state.h"

#include <functional>
#include <optional>
#include <utility>

namespace kadenzo
{

class ModelRegistry;
class ProfileApiService;

// The signed-in user: the stored `users` row (none for a guest) and the flag
// that an unread social notification waits. UI thread only.
class UserModel : public StateModel, public UserState
{
    Q_OBJECT

public:
    // Whether the signed-in user is one of the maker's staff (whose usage
    // events are never reported): the stored e-mail ends, letter case and
    // all, with the build's staff suffix. The answer is kept for the e-mail
    // it was worked out for.
    virtual bool isKadenzoAccount() const;
    // The build's staff suffix ("@" and the maker's mail domain, 12 characters).
    static QString staffEmailSuffix();
    // Whether the user of `models` is staff, asked when called: without the
    // root UI there is no user to ask, and nobody is.
    static std::function<bool()> staffCheck(ModelRegistry& models);

    const std::optional<User>& user() const { return m_user; }
    std::optional<User>& user() { return m_user; }
    // Stores the row and notifies; emits accountChanged first when the row
    // belongs to another account than the stored one.
    void setUser(std::optional<User> user) override
    {
        const bool otherAccount = accountOf(m_user) != accountOf(user);
        m_user = std::move(user);
        if (otherAccount)
        {
            emit accountChanged();
        }
        notifyListeners();
    }
    // No current user and no unread notification waiting; notifies.
    void clear() override
    {
        m_hasUnreadNotifications = false;
        setUser(std::nullopt);
    }

    // The sensors' positioning algorithm chosen in this run (none until one
    // is chosen). Choosing stores it, hands it to the native library through
    // `send` and notifies.
    const std::optional<int>& algorithmSystem() const { return m_algorithmSystem; }
    void setAlgorithmSystem(int algorithm, const std::function<void(int)>& send)
    {
        m_algorithmSystem = algorithm;
        if (send)
        {
            send(algorithm);
        }
        notifyListeners();
    }

    bool hasUnreadNotifications() const { return m_hasUnreadNotifications; }
    // Set without a notification of its own (the user store that follows notifies).
    void setHasUnreadNotifications(bool value) override { m_hasUnreadNotifications = value; }
    // The notifications were seen: the flag drops at once and notifies; the
    // server is told through `profiles` without waiting (a failure changes
    // nothing here).
    void resetNotificationBubble(ProfileApiService& profiles);

    // Whether a signed-in user is stored and verified.
    virtual bool hasVerifiedUser() const { return m_user.has_value() && m_user->verified.value_or(0) == 1; }

signals:
    // The stored user's e-mail changed, also to or from no user: what was
    // loaded for one account must not show for the next. A stored user whose
    // other values change (a user who becomes verified) is the same account.
    void accountChanged();

private:
    // None without a user, else the user's e-mail.
    static std::optional<std::optional<QString>> accountOf(const std::optional<User>& user)
    {
        if (!user)
        {
            return std::nullopt;
        }
        return user->email;
    }

    std::optional<User> m_user;
    bool m_hasUnreadNotifications = false;
    std::optional<int> m_algorithmSystem;
    // The staff answer and the e-mail it belongs to.
    mutable std::optional<std::pair<QString, bool>> m_staff;
};

} // namespace kadenzo
