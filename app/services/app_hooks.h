#pragma once

#include "models/database/chapter.h"
#include "models/database/course.h"
#include "models/database/tooltip.h"

#include <QFuture>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

class QWidget;

namespace kadenzo
{

class ModelRegistry;
struct DetailedStudentEnrollmentResponse;
struct ProfileUser;

// One hook: the function called, the name of its field, and whether it was
// installed (anything set other than its stand-in). UI thread.
template <typename Signature> class AppHook;

template <typename Result, typename... Arguments> class AppHook<Result(Arguments...)>
{
public:
    using Function = std::function<Result(Arguments...)>;

    explicit AppHook(const char* name) : m_name(name) {}

    const char* name() const { return m_name; }
    bool installed() const { return m_installed; }
    explicit operator bool() const { return static_cast<bool>(m_function); }

    Result operator()(Arguments... arguments) const
    {
        return m_function(std::forward<Arguments>(arguments)...);
    }

    // Installs `function` in place of what was there.
    template <typename F, typename = std::enable_if_t<!std::is_same_v<std::decay_t<F>, AppHook>>>
    AppHook& operator=(F&& function)
    {
        m_function = std::forward<F>(function);
        m_installed = true;
        return *this;
    }

    // Puts back a stand-in: the hook counts as not installed.
    void setStandIn(Function function)
    {
        m_function = std::move(function);
        m_installed = false;
    }

private:
    const char* m_name;
    Function m_function;
    bool m_installed = false;
};

// A hook's field name and whether it was installed.
struct AppHookState
{
    QString name;
    bool installed = false;
};

// The calls the shell makes into parts that other subsystems build. Each
// hook starts as a stand-in that logs one line naming what is missing and
// completes at once; each subsystem installs its own in one function (see
// installAppHooks), and tests set recorders. UI thread.
struct AppHooks
{
    // Backend client: refresh the token headers from the stored tokens,
    // replay the stored failed requests, fetch the signed-in user's data.
    AppHook<void()> getTokenHeaders{"getTokenHeaders"};
    AppHook<QFuture<void>()> syncFailedRequests{"syncFailedRequests"};
    AppHook<QFuture<void>()> fetchAllData{"fetchAllData"};
    // Device state: the electronic kit presets.
    AppHook<QFuture<void>()> getElectronicDrumKits{"getElectronicDrumKits"};
    // Courses: a course's stored chapters, the stored glossary tooltips,
    // and the course fetched and stored from the backend (by its id).
    AppHook<QFuture<QList<Chapter>>(const Course& course)> getChapters{"getChapters"};
    AppHook<QFuture<QList<Tooltip>>()> getTooltips{"getTooltips"};
    AppHook<QFuture<void>(const Course& course)> getCourse{"getCourse"};
    // Courses: the metal course, and the chapters handed to the course model.
    AppHook<QFuture<Course>()> loadMetalCourse{"loadMetalCourse"};
    AppHook<void(const QList<Chapter>& chapters)> updateChapters{"updateChapters"};
    // Device connection: the connection screen on the navigator that holds
    // `context`; `fromOnboarding` when the first-run guide asks for it. True
    // once a screen was shown and closed, false when none was shown.
    AppHook<QFuture<bool>(QWidget* context, bool fromOnboarding)> showConnectionScreen{
        "showConnectionScreen"};
    // Settings: the settings page on the models (null: none yet).
    AppHook<QWidget*(ModelRegistry& models)> createSettingsScreen{"createSettingsScreen"};
    // Social: the profile page of `user`, pushed as a page (null: none yet).
    AppHook<QWidget*(const ProfileUser& user)> createProfileScreen{"createProfileScreen"};
    AppHook<QWidget*(const Course& course, int chapterIndex, const QString& levelName)>
        createCourseDetailScreen{"createCourseDetailScreen"};
    // Profile editing: the "Edit Profile" page, pushed as a page (null: none yet).
    AppHook<QWidget*()> createEditProfileScreen{"createEditProfileScreen"};
    // Social: the follow lists of `user` (its following or its followers),
    // opening on the search when asked, pushed as a page (null: none yet).
    AppHook<QWidget*(const ProfileUser& user, bool showFollowing, bool startWithSearch)>
        createFollowListScreen{"createFollowListScreen"};
    // Social: the notifications page, pushed as a page (null: none yet).
    AppHook<QWidget*()> createNotificationsScreen{"createNotificationsScreen"};
    // Social: the achievements card of a profile (none: the signed-out
    // samples), placed in the profile page (null: none yet).
    AppHook<QWidget*(const std::optional<ProfileUser>& profile)> createProfileAchievementCard{
        "createProfileAchievementCard"};
    // Social: one entry of a profile list (picture, name, follow button) (null: none yet).
    AppHook<QWidget*(const ProfileUser& user)> createFollowItemWidget{"createFollowItemWidget"};
    // Classroom: the signed-in student's own homework page, pushed as a page (null: none yet).
    AppHook<QWidget*()> createHomeworkScreen{"createHomeworkScreen"};
    // Classroom: a student's homework card on the teacher's student page;
    // `changed` runs after each homework change (null: none yet).
    AppHook<QWidget*(const DetailedStudentEnrollmentResponse& student, std::function<void()> changed)>
        createStudentHomeworkWidget{"createStudentHomeworkWidget"};

    // Every hook in declaration order with its name and whether it was installed.
    QList<AppHookState> states() const;
};

// The hooks of the process, the stand-ins until something else is set.
AppHooks& appHooks();
// Every hook back to its stand-in.
void resetAppHooks();

// The course's stored chapters through the hooks; when none are stored yet,
// the course is fetched first and they are read again. Fails as those do.
QFuture<QList<Chapter>> courseChapters(const Course& course);

} // namespace kadenzo
