#pragma once

#include "models/classes/profile_list.h"
#include "models/enums/button_action.h"

#include <QList>
#include <QWidget>

namespace kadenzo
{

class FollowModel;

// The action sheet of another user's profile: the name with a close
// button, then report; unblock or block; and, only while the profile is
// followed and not blocked, unmute or mute. Block and mute ask first,
// unblock and unmute act at once; report opens the support contact. The
// sheet stays open and follows the profile's state. UI thread.
class ProfileDialog : public QWidget
{
    Q_OBJECT
public:
    ProfileDialog(FollowModel& follow, ProfileRef profile, QWidget* parent = nullptr);

    // The entries in order for `profile`.
    static QList<ProfileDialogAction> actions(const ProfileUser& profile);
    QList<ProfileDialogAction> shownActions() const { return m_shown; }
    // Runs an entry as a tap on it would.
    void trigger(ProfileDialogAction action);

    static bool show(QWidget* context, FollowModel& follow, ProfileRef profile);

private:
    void rebuild();

    FollowModel& m_follow;
    ProfileRef m_profile;
    QWidget* m_box;
    QList<ProfileDialogAction> m_shown;
};

} // namespace kadenzo
