/*
 * Lets a test decide, call by call, what code gets when it asks for a screen, a dialog or a
 * popover. Each override of ScreenFactory passes its arguments to a public std::function member,
 * which the test assigns before the code under test makes the call. The member is looked up at
 * call time, so assigning another handler between two calls changes only the later one. With no
 * handler, widget calls give null, popovers report themselves closed at once and the four tabs
 * give a PlaceholderScreen. Nothing is recorded here: a test that counts calls or keeps arguments
 * does so in its own handler.
 */
#pragma once

#include "models/classes/profile_user.h"
#include "models/database/course.h"
#include "models/responses/classroom_responses.h"
#include "support/placeholder_screen.h"
#include "widgets/navigation/screen_factory.h"

#include <QFuture>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace kadenzo::test
{

// The screens of a test: each call runs what the test set for it; unset, it
// shows nothing (a null widget, a connection screen that was not shown), and
// a tab shows a stand-in page named after its screen.
class TestScreenFactory : public ScreenFactory
{
public:
    // The handler's future goes back to the caller as it is, so a test can return one that is
    // still unfinished and finish it later to hold the caller at this point.
    std::function<QFuture<bool>(QWidget* context, bool fromOnboarding)> connectionScreen;
    std::function<void(QWidget* context)> launchDialogs;
    std::function<void(QWidget* context)> deviceDetected;
    std::function<QWidget*()> connectionButton;
    std::function<QWidget*(std::shared_ptr<PlayAlongSession> session)> playAlongScreen;
    std::function<QWidget*()> volumeSettingsPopup;
    std::function<QWidget*(PlayAlongModel* playAlong)> metronomeSettings;
    using Popover = std::function<void(QWidget* context, std::function<void()> closed)>;
    // A handler of this type takes over the duty to run `closed`. Once it is set, popover() no
    // longer runs the callback itself, so a handler that drops it leaves the caller without notice
    // of the closing. It may also be empty, so test it before the call.
    Popover tempoDialog;
    Popover volumeDialog;
    Popover loopDialog;
    Popover tutorialCreateAccount;
    // Not a Popover, since it takes two more arguments. showSummaryTourPopover therefore repeats
    // the fallback of popover() instead of using it, and a change to one has to be made in the
    // other too.
    std::function<void(QWidget* context, const QString& popover, double y, std::function<void()> closed)>
        summaryTourPopover;
    std::function<QWidget*()> accountScreen;
    std::function<QWidget*()> loginScreen;
    std::function<QWidget*(LanguageModel& language)> languagesScreen;
    using TabScreen = std::function<QWidget*(ModelRegistry& models, QWidget* parent)>;
    // A tab handler is given the parent and has to pass it to the widget it makes; nothing here
    // sets the parent afterwards.
    TabScreen drumKitGridScreen;
    TabScreen coursesScreen;
    TabScreen activityScreen;
    TabScreen ownProfileScreen;
    std::function<QWidget*(ModelRegistry& models)> settingsScreen;
    std::function<QWidget*(const ProfileUser& user)> profileScreen;
    std::function<QWidget*(const Course& course, int chapterIndex, const QString& levelName)>
        courseDetailScreen;
    std::function<QWidget*()> editProfileScreen;
    std::function<QWidget*(const ProfileUser& user, bool showFollowing, bool startWithSearch)>
        followListScreen;
    std::function<QWidget*()> notificationsScreen;
    std::function<QWidget*()> homeworkScreen;
    // The optional is passed on even when it is empty, so a handler checks it before reading the
    // user.
    std::function<QWidget*(const std::optional<ProfileUser>& profile)> profileAchievementCard;
    std::function<QWidget*(const DetailedStudentEnrollmentResponse& student, std::function<void()> changed)>
        studentHomeworkWidget;

    QFuture<bool> showConnectionScreen(QWidget* context, bool fromOnboarding) override
    {
        // The fallback future is already finished, so waiting on it does not block and a test
        // without a handler goes on as if the screen had not been shown.
        return connectionScreen ? connectionScreen(context, fromOnboarding)
                                : QtFuture::makeReadyFuture(false);
    }
    void presentAppLaunchDialogs(QWidget* context) override
    {
        // Calling an empty std::function throws std::bad_function_call, hence the check. Unset,
        // the launch dialogs are skipped without a sign to the caller.
        if (launchDialogs)
        {
            launchDialogs(context);
        }
    }
    void presentDeviceDetected(QWidget* context) override
    {
        if (deviceDetected)
        {
            deviceDetected(context);
        }
    }
    QWidget* createConnectionButton() override { return connectionButton ? connectionButton() : nullptr; }
    QWidget* createPlayAlongScreen(std::shared_ptr<PlayAlongSession> session) override
    {
        // Moving hands this call's share of the session to the handler; unset, that share ends
        // with the call and null is returned.
        return playAlongScreen ? playAlongScreen(std::move(session)) : nullptr;
    }
    QWidget* createVolumeSettingsPopup() override
    {
        return volumeSettingsPopup ? volumeSettingsPopup() : nullptr;
    }
    QWidget* createMetronomeSettings(PlayAlongModel* playAlong) override
    {
        return metronomeSettings ? metronomeSettings(playAlong) : nullptr;
    }
    void showTempoDialog(QWidget* context, std::function<void()> closed) override
    {
        popover(tempoDialog, context, std::move(closed));
    }
    void showVolumeDialog(QWidget* context, std::function<void()> closed) override
    {
        popover(volumeDialog, context, std::move(closed));
    }
    void showLoopDialog(QWidget* context, std::function<void()> closed) override
    {
        popover(loopDialog, context, std::move(closed));
    }
    void showTutorialCreateAccount(QWidget* context, std::function<void()> closed) override
    {
        popover(tutorialCreateAccount, context, std::move(closed));
    }
    void showSummaryTourPopover(QWidget* context, const QString& popover, double y,
                                std::function<void()> closed) override
    {
        // The parameter `popover` hides the static function of the same name inside this body, so
        // the helper cannot be called here by its plain name.
        if (summaryTourPopover)
        {
            summaryTourPopover(context, popover, y, std::move(closed));
        }
        else if (closed)
        {
            closed();
        }
    }
    QWidget* createAccountScreen() override { return accountScreen ? accountScreen() : nullptr; }
    QWidget* createLoginScreen() override { return loginScreen ? loginScreen() : nullptr; }
    QWidget* createLanguagesScreen(LanguageModel& language) override
    {
        return languagesScreen ? languagesScreen(language) : nullptr;
    }
    QWidget* createDrumKitGridScreen(ModelRegistry& models, QWidget* parent) override
    {
        return tab(drumKitGridScreen, QStringLiteral("DrumKitGridScreen"), models, parent);
    }
    QWidget* createCoursesScreen(ModelRegistry& models, QWidget* parent) override
    {
        return tab(coursesScreen, QStringLiteral("CoursesScreen"), models, parent);
    }
    QWidget* createActivityScreen(ModelRegistry& models, QWidget* parent) override
    {
        return tab(activityScreen, QStringLiteral("ActivityScreen"), models, parent);
    }
    QWidget* createOwnProfileScreen(ModelRegistry& models, QWidget* parent) override
    {
        return tab(ownProfileScreen, QStringLiteral("ProfileScreen"), models, parent);
    }
    QWidget* createSettingsScreen(ModelRegistry& models) override
    {
        return settingsScreen ? settingsScreen(models) : nullptr;
    }
    QWidget* createProfileScreen(const ProfileUser& user) override
    {
        return profileScreen ? profileScreen(user) : nullptr;
    }
    QWidget* createCourseDetailScreen(const Course& course, int chapterIndex,
                                      const QString& levelName) override
    {
        return courseDetailScreen ? courseDetailScreen(course, chapterIndex, levelName) : nullptr;
    }
    QWidget* createEditProfileScreen() override { return editProfileScreen ? editProfileScreen() : nullptr; }
    QWidget* createFollowListScreen(const ProfileUser& user, bool showFollowing,
                                    bool startWithSearch) override
    {
        return followListScreen ? followListScreen(user, showFollowing, startWithSearch) : nullptr;
    }
    QWidget* createNotificationsScreen() override
    {
        return notificationsScreen ? notificationsScreen() : nullptr;
    }
    QWidget* createHomeworkScreen() override { return homeworkScreen ? homeworkScreen() : nullptr; }
    QWidget* createProfileAchievementCard(const std::optional<ProfileUser>& profile) override
    {
        return profileAchievementCard ? profileAchievementCard(profile) : nullptr;
    }
    QWidget* createStudentHomeworkWidget(const DetailedStudentEnrollmentResponse& student,
                                         std::function<void()> changed) override
    {
        // Unset, `changed` is dropped without being run, unlike the `closed` callback of the
        // popovers.
        return studentHomeworkWidget ? studentHomeworkWidget(student, std::move(changed)) : nullptr;
    }

private:
    // Unset, the popover closes at once.
    static void popover(const Popover& show, QWidget* context, std::function<void()> closed)
    {
        // With no handler, `closed` runs inside the call, before the show method returns. A caller
        // therefore has to be ready for the closing before it asks for the popover.
        if (show)
        {
            show(context, std::move(closed));
        }
        else if (closed)
        {
            closed();
        }
    }
    static QWidget* tab(const TabScreen& make, const QString& name, ModelRegistry& models, QWidget* parent)
    {
        // The placeholder replaces a missing handler, not a null result: a handler that returns
        // null gives the caller null. The name is used for the placeholder alone and does not
        // reach the handler.
        return make ? make(models, parent) : new PlaceholderScreen(name, parent);
    }
};

} // namespace kadenzo::test
