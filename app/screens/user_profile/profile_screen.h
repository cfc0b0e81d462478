#pragma once

#include "models/classes/profile_list.h"
#include "screens/classroom/classroom_services.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <optional>

class QVBoxLayout;

namespace kadenzo
{

class AppLocalizations;
class Clock;
class FollowModel;
class ModelRegistry;
class PageScaffold;
class ProfileActivityCard;
struct ProfileActivityResponse;
class ProfileInfoRow;
class ScreenFactory;
class RebuildAfterRelease;
class UserModel;

// A profile: the signed-in user's own (no input; the You tab) or another
// user's. The own profile shows the cached record at once, fetches the
// fresh one and then its activity, and fetches again on every change of the
// signed-in user; a change of account drops what was shown and every answer
// still on its way. Without a stored copy, the own profile waits in a
// loading state until its answer comes. Another user's profile shows the given record and
// fetches its activity. The content (classroom card, activity,
// achievements) is hidden only for a private profile not followed. A
// rebuild waits while a mouse button is held, so that a press and its
// release reach the same buttons. UI thread.
class ProfileScreen : public QWidget
{
    Q_OBJECT
public:
    ProfileScreen(ModelRegistry& models, ScreenFactory& screens, ClassroomServices classroom,
                  std::optional<ProfileUser> profile, Clock& clock, QWidget* parent = nullptr);

    // The profile shown (none signed out or unverified).
    std::optional<ProfileUser> shownProfile() const;
    bool isOwn() const;
    bool isContentVisible() const;
    // Whether the signed-in, verified user's own profile is on its way with
    // none to show yet (no stored copy): the screen shows the user's
    // picture and name, the counts known, and the activity waiting, never
    // the guest's sign-up card.
    bool isLoading() const;

    PageScaffold* scaffold() const { return m_scaffold; }
    ProfileInfoRow* infoRow() const { return m_infoRow; }
    ProfileActivityCard* activityCard() const { return m_activityCard; }
    // The classroom card shown (null for none).
    QWidget* classroomCard() const { return m_classroomCard; }
    QWidget* privatePanel() const { return m_privatePanel; }
    QWidget* notificationsButton() const { return m_notifications; }
    QWidget* settingsButton() const { return m_settings; }

    // Fetches the own profile (when this screen shows it), then the activity.
    void fetchProfile();
    void fetchActivity();

protected:
    // A change of language builds the page anew, as a change of its data does.
    void changeEvent(QEvent* event) override;

private:
    bool verified() const;
    void scheduleRebuild();
    void rebuild();
    QWidget* buildTopBarButtons();
    QWidget* buildHeader(const std::optional<ProfileUser>& shown);
    QWidget* buildFindFriendsButton(const AppLocalizations& texts);
    // The own classroom's card for `activity`, or null for none.
    QWidget* buildClassroomCard(const ProfileActivityResponse& activity);
    // The classroom card, the activity and the achievements, below the
    // rows every profile shows.
    void addContentCards(QVBoxLayout* column, const std::optional<ProfileUser>& shown, bool loading);
    // `scaffold` in the place of the page shown before.
    void placePage(PageScaffold* scaffold);
    void accountChanged();

    ModelRegistry& m_models;
    ScreenFactory& m_screens;
    // The profile calls and what the own classroom's pages reach.
    ClassroomServices m_classroom;
    Clock& m_clock;
    UserModel* m_user;
    QPointer<FollowModel> m_follow;
    bool m_hasInput;
    ProfileRef m_profile;
    std::uint64_t m_generation = 0;
    bool m_rebuildPending = false;
    RebuildAfterRelease* m_rebuildGate = nullptr;

    QWidget* m_page = nullptr;
    PageScaffold* m_scaffold = nullptr;
    ProfileInfoRow* m_infoRow = nullptr;
    ProfileActivityCard* m_activityCard = nullptr;
    QWidget* m_classroomCard = nullptr;
    QWidget* m_privatePanel = nullptr;
    QWidget* m_notifications = nullptr;
    QWidget* m_settings = nullptr;
};

} // namespace kadenzo
