/*
 * Decides from the stored e-mail whether the user is staff, and clears the unread mark. The staff
 * answer is cached with its e-mail, so a changed address is noticed at the next question without
 * any call to reset it.
 */
#include "models/state/user_model.h"

#include "models/provider/model_registry.h"
#include "services/api/profile_api_service.h"

#ifndef KADENZO_STAFF_EMAIL_SUFFIX
#define KADENZO_STAFF_EMAIL_SUFFIX "@kadenzo.com"
#endif

namespace kadenzo
{

namespace
{
constexpr char kStaffSuffix[] = KADENZO_STAFF_EMAIL_SUFFIX;
// `sizeof` counts the terminating null, hence the 1 taken off. A build that defines another suffix
// must keep to this length or it does not compile.
static_assert(sizeof(kStaffSuffix) - 1 == 12, "the staff suffix is \"@\" and a domain, 12 characters in all");
} // namespace

QString UserModel::staffEmailSuffix()
{
    return QString::fromUtf8(kStaffSuffix);
}

std::function<bool()> UserModel::staffCheck(ModelRegistry& models)
{
    // The registry is captured by reference and must outlive the returned function. The user is
    // looked up at each call, so one registered later is found.
    return [&models]
    {
        const UserModel* user = models.find<UserModel>();
        return user != nullptr && user->isKadenzoAccount();
    };
}

bool UserModel::isKadenzoAccount() const
{
    if (!m_user || !m_user->email)
    {
        m_staff.reset();
        return false;
    }
    const QString& email = *m_user->email;
    // Another address than the one asked about last (a new sign-in without a
    // reader in between) is worked out afresh.
    if (!m_staff || m_staff->first != email)
    {
        m_staff = std::make_pair(email, email.endsWith(staffEmailSuffix(), Qt::CaseSensitive));
    }
    return m_staff->second;
}

void UserModel::resetNotificationBubble(ProfileApiService& profiles)
{
    profiles.postReadNotifications();
    m_hasUnreadNotifications = false;
    notifyListeners();
}

} // namespace kadenzo
