#pragma once

#include "models/database/user.h"
#include "models/state/state_model.h"

#include <functional>
#include <optional>

namespace kadenzo
{

// The signed-in user: the stored `users` row (none for a guest) and the flag
// that an unread social notification waits. UI thread only.
class UserModel : public StateModel
{
public:
    // Whether the signed-in user is one of the maker's staff (whose usage
    // events are never reported). The accounts bring the check; until then false.
    virtual bool isKadenzoAccount() const { return false; }

    const std::optional<User>& user() const { return m_user; }
    std::optional<User>& user() { return m_user; }
    // Stores the row and notifies.
    void setUser(std::optional<User> user)
    {
        m_user = std::move(user);
        notifyListeners();
    }
    // No current user; notifies.
    void clear() { setUser(std::nullopt); }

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
    void setHasUnreadNotifications(bool value) { m_hasUnreadNotifications = value; }

    // Whether a signed-in user is stored and verified.
    virtual bool hasVerifiedUser() const { return m_user.has_value() && m_user->verified.value_or(0) == 1; }

private:
    std::optional<User> m_user;
    bool m_hasUnreadNotifications = false;
    std::optional<int> m_algorithmSystem;
};

} // namespace kadenzo
