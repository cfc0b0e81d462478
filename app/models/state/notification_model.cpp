/*
 * Answers with an already finished future and leaves the user untouched.
 */
#include "models/state/notification_model.h"

namespace kadenzo
{

QFuture<void> NotificationModel::sendCurrentToken(UserModel&) const
{
    return QtFuture::makeReadyFuture();
}

} // namespace kadenzo
