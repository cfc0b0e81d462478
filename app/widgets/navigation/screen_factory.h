#pragma once

#include <QFuture>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace kadenzo
{

class LanguageModel;
class ModelRegistry;
class PlayAlongModel;
struct Course;
struct DetailedStudentEnrollmentResponse;
struct PlayAlongSession;
struct ProfileUser;

// The screens, pages and dialogs the shell opens whose classes live above
// the code that opens them. The app implements it once, where every screen
// is known, and hands it to whoever opens them; tests give their own. UI
// thread.
class ScreenFactory
{
public:
    virtual ~ScreenFactory() = default;

    // Device connection: the connection screen on the navigator that holds
    // `context`; `fromOnboarding` when the first-run guide asks for it. True
    // once a screen was shown and closed, false when none was shown.
    virtual QFuture<bool> showConnectionScreen(QWidget* context, bool fromOnboarding) = 0;
    // Start-up: the dialogs due once the tab shell has shown its first
    // frame; `context` is a widget of the shown tree.
    virtual void presentAppLaunchDialogs(QWidget* context) = 0;
    // Device connection: the screen that announces a newly detected
    // electronic kit, on the root navigator (`context`'s navigator when there
    // is none; null: the root's); one at a time.
    virtual void presentDeviceDetected(QWidget* context) = 0;
    // Free play: the connection status button at the right of the area
    // (null: the area keeps an empty box of its size).
    virtual QWidget* createConnectionButton() = 0;

    // Play-along: the screen hosting a loaded session (null: none).
    virtual QWidget* createPlayAlongScreen(std::shared_ptr<PlayAlongSession> session) = 0;
    // Audio settings and play-along: the content of the volume sheet and of
    // the session's tempo sheet (null: none).
    virtual QWidget* createVolumeSettingsPopup() = 0;
    virtual QWidget* createMetronomeSettings(PlayAlongModel* playAlong) = 0;
    // Tutorials: the practice tutorial's popovers over `context` (the tempo,
    // volume and loop controls); `closed` runs when the popover goes.
    virtual void showTempoDialog(QWidget* context, std::function<void()> closed) = 0;
    virtual void showVolumeDialog(QWidget* context, std::function<void()> closed) = 0;
    virtual void showLoopDialog(QWidget* context, std::function<void()> closed) = 0;
    // Courses: the page that asks a guest to create an account after the
    // tutorial, shown modally over `context`; `closed` runs when it goes.
    virtual void showTutorialCreateAccount(QWidget* context, std::function<void()> closed) = 0;
    // Tutorials: one popover of the session summary's tour
    // ("showSummaryProgressDialog", "showSongSection", "showTimingAccuracy",
    // "showDynamicConsistency") at the vertical position `y`; `closed` runs
    // when the learner has closed it (at once for a name no popover has).
    virtual void showSummaryTourPopover(QWidget* context, const QString& popover, double y,
                                        std::function<void()> closed) = 0;
    // Accounts: the account-creation screen and the sign-in screen, shown as
    // modal pages, and the language choice on `language` (null: none).
    virtual QWidget* createAccountScreen() = 0;
    virtual QWidget* createLoginScreen() = 0;
    virtual QWidget* createLanguagesScreen(LanguageModel& language) = 0;

    // The tab shell's screens, in `parent` on the shell's models: the kit
    // choice, the courses, the activity statistics and the own profile
    // (null: the tab stays empty).
    virtual QWidget* createDrumKitGridScreen(ModelRegistry& models, QWidget* parent) = 0;
    virtual QWidget* createCoursesScreen(ModelRegistry& models, QWidget* parent) = 0;
    virtual QWidget* createActivityScreen(ModelRegistry& models, QWidget* parent) = 0;
    virtual QWidget* createOwnProfileScreen(ModelRegistry& models, QWidget* parent) = 0;

    // The pages pushed over the page that opens them (null: none): the
    // settings, the profile of `user`, a course's page (at the chapter
    // `chapterIndex` and level `levelName` when given: >= 0, not empty), the
    // "Edit Profile" page, the follow lists of `user` (its following or its
    // followers, opening on the search when asked), the notifications and the
    // signed-in student's own homework.
    virtual QWidget* createSettingsScreen(ModelRegistry& models) = 0;
    virtual QWidget* createProfileScreen(const ProfileUser& user) = 0;
    virtual QWidget* createCourseDetailScreen(const Course& course, int chapterIndex,
                                              const QString& levelName) = 0;
    virtual QWidget* createEditProfileScreen() = 0;
    virtual QWidget* createFollowListScreen(const ProfileUser& user, bool showFollowing,
                                            bool startWithSearch) = 0;
    virtual QWidget* createNotificationsScreen() = 0;
    virtual QWidget* createHomeworkScreen() = 0;
    // Social: the achievements card of a profile (none: the signed-out
    // samples), placed in the profile page (null: none).
    virtual QWidget* createProfileAchievementCard(const std::optional<ProfileUser>& profile) = 0;
    // Classroom: a student's homework card on the teacher's student page;
    // `changed` runs after each homework change (null: none).
    virtual QWidget* createStudentHomeworkWidget(const DetailedStudentEnrollmentResponse& student,
                                                 std::function<void()> changed) = 0;
};

} // namespace kadenzo
