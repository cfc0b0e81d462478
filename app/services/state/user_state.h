#pragma once

#include "models/database/user.h"

#include <optional>

namespace kadenzo
{

// The signed-in user as the account services refresh it: the stored row
// (none for a guest) and the unread-notification flag.
class UserState
{
public:
    virtual ~UserState() = default;

    // Stores the row and notifies.
    virtual void setUser(std::optional<User> user) = 0;
    // Set without a notification of its own (the user store that follows notifies).
    virtual void setHasUnreadNotifications(bool value) = 0;
    // No current user and no unread notification waiting; notifies.
    virtual void clear() = 0;
};

} // namespace kadenzo
