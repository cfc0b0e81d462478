#pragma once

#include "models/state/state_model.h"

namespace kadenzo
{

// The social notifications. Its content comes with the social screens.
class NotificationModel : public StateModel
{
public:
    // Whether the app was opened for its notifications: never on the
    // desktop, where no push notification opens it.
    bool shouldNavigateToNotificationScreen() const { return false; }
};

} // namespace kadenzo
