#pragma once

#include "models/classes/profile_list.h"

#include <QWidget>

#include <functional>

namespace kadenzo
{

class FollowModel;
class KadenzoButton;
class ModelRegistry;

// The counts and the main button of a profile: the following and follower
// counts (the loaded list's total, else the profile's count, else "-"),
// each opening its follow list; for another user the overflow button of
// the action sheet; then "Edit Profile" on the own profile or the follow
// button, whose finished action runs `changed`. It follows the follow
// model. UI thread.
class ProfileInfoRow : public QWidget
{
    Q_OBJECT
public:
    ProfileInfoRow(ModelRegistry& models, bool own, ProfileRef profile, std::function<void()> changed,
                   QWidget* parent = nullptr);

    KadenzoButton* followingButton() const { return m_following; }
    KadenzoButton* followersButton() const { return m_followers; }
    KadenzoButton* mainButton() const { return m_main; }
    QWidget* overflowButton() const { return m_overflow; }

    // A count as shown: the list's total, else the profile's, else "-".
    static QString countText(FollowModel* follow, const ProfileUser* profile, bool following);

private:
    void refresh();
    void openList(bool following);
    void mainPressed();

    ModelRegistry& m_models;
    FollowModel* m_follow;
    bool m_own;
    ProfileRef m_profile;
    std::function<void()> m_changed;
    KadenzoButton* m_following;
    KadenzoButton* m_followers;
    KadenzoButton* m_main;
    QWidget* m_overflow = nullptr;
    bool m_busy = false;
};

} // namespace kadenzo
