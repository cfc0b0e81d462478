/*
 * Builds the app's screens, sheets and dialogs from the services and models of one AppStart. The
 * create methods return widgets for the caller to place, and the show methods that take a closed
 * callback report the dialog's end through it. The free functions nest: coursesScreenServices
 * includes courseDetailServices, which includes glossaryServices, which opens the drum kit page
 * through openDrumKitOverview. The factory passes itself to many screens so that they can open
 * further ones, and it keeps only a reference to the start, which must outlive it.
 */
#include "app_screen_factory.h"

#include "app_start.h"
#include "course_services.h"
#include "models/classes/profile_user.h"
#include "models/provider/model_registry.h"
#include "models/responses/classroom_responses.h"
#include "models/state/appearance_model.h"
#include "models/state/volume_model.h"
#include "screens/account/create_account_screen.h"
#include "screens/account/languages_screen.h"
#include "screens/account/login_screen.h"
#include "screens/account_settings/settings_screen.h"
#include "screens/activity/activity_screen.h"
#include "screens/classroom/homework_screen.h"
#include "screens/classroom/student_homework_widget.h"
#include "screens/courses/course_detail_screen.h"
#include "screens/courses/courses_screen.h"
#include "screens/drum_kit/drum_kit_grid_screen.h"
#include "screens/onboarding/explore_courses_screen.h"
#include "screens/onboarding/onboarding_flow.h"
#include "screens/onboarding/tutorial_create_account_screen.h"
#include "screens/play_along/play_along_screen.h"
#include "screens/play_along/play_along_tutorial_popovers.h"
#include "screens/profile/edit_profile_screen.h"
#include "screens/settings/appearance_screen.h"
#include "screens/social/follow_list_screen.h"
#include "screens/social/notifications_screen.h"
#include "screens/social/profile_achievement_card.h"
#include "screens/user_profile/profile_screen.h"
#include "services/api/activity_api_service.h"
#include "services/api/course_content.h"
#include "services/async_helpers.h"
#include "services/clock/clock.h"
#include "utils/context/app_context.h"
#include "utils/navigation/connection_screen_presenter.h"
#include "utils/styles/widget_resources.h"
#include "widgets/audio_settings/volume_settings_popup.h"
#include "widgets/audio_settings/volume_settings_resources.h"
#include "widgets/connection/connection_button_widget.h"
#include "widgets/highway/scoring_widget.h"
#include "widgets/navigation/kadenzo_navigator.h"
#include "widgets/navigation/navigator.h"
#include "widgets/play_along/scrubber/song_scrubber_widget.h"
#include "widgets/play_along/settings/metronome_settings_widget.h"
#include "widgets/tutorial/tutorial_dialogs.h"

#include <QPointer>

namespace kadenzo
{

// push gets a wrapper holding a copy of closed, and the original is called here when there are no
// models or the push fails. The models are checked first because the route is built from them.
// closed must not be empty, as neither path tests it.
void openDrumKitOverview(QWidget* context, Clock& clock, std::function<void()> closed)
{
    ModelRegistry* models = appContext().models;
    if (!models ||
        !KadenzoNavigator::push(context, OnboardingRoutes::drumKitExplanation(*models, clock, true),
                                PushOptions{}, [closed] { closed(); }))
    {
        closed();
    }
}

TooltipWidget::Services glossaryServices(const DialogServices& dialogs)
{
    TooltipWidget::Services glossary;
    glossary.clock = dialogs.clock;
    glossary.getTooltip = dialogs.getTooltip;
    // Holds the clock pointer itself, not the dialogs reference, so the callback stays usable
    // after the argument has gone.
    glossary.kitOverview = [clock = dialogs.clock](QWidget* context, std::function<void()> closed)
    { openDrumKitOverview(context, clockOrSystem(clock), std::move(closed)); };
    return glossary;
}

// Reads from the start at the time of the call, so the start's course services, preferences and
// screen factory must exist by then. The result keeps plain pointers to them and must not be used
// after the start has gone.
CourseDetailScreen::Services courseDetailServices(AppStart& start)
{
    ModelRegistry* models = &start.models();
    CourseDetailScreen::Services detail;
    detail.models = models;
    detail.preferences = &start.preferences();
    detail.api = &start.courses().coursesApi();
    detail.database = &start.courses().coursesDatabase();
    detail.activity = &start.courses().activityApi();
    detail.whatsNextScreen = [models]() -> QWidget* { return new ExploreCoursesScreen(*models, true); };
    detail.glossary = glossaryServices(start.screenServices().dialogs);
    // The level panels read the practice settings there; their practice screens too.
    detail.level.preferences = &start.preferences();
    detail.level.screens = &start.screens();
    detail.level.loading = start.courses().sessionLoading();
    return detail;
}

CoursesScreen::Services coursesScreenServices(AppStart& start)
{
    ModelRegistry* models = &start.models();
    CoursesScreen::Services courses;
    courses.api = &start.courses().coursesApi();
    courses.content = &start.courseContent();
    // The course page services are gathered once and captured, so the pages opened from one
    // Courses tab get the same set. The two nullopts are the chapter and level that
    // createCourseDetailScreen can fill; a page opened here starts without either.
    courses.coursePage = [detail = courseDetailServices(start)](const Course& course,
                                                                const QList<Tooltip>& tooltips) -> QWidget*
    { return new CourseDetailScreen(course, tooltips, std::nullopt, std::nullopt, detail); };
    courses.appearanceScreen = [models]() -> QWidget*
    {
        AppearanceModel* appearance = models->get<AppearanceModel>();
        return appearance ? new AppearanceScreen(*appearance) : nullptr;
    };
    return courses;
}

// AppStart constructs the factory before its preferences, database and backend, so nothing may be
// asked of the start here; the reference is only stored.
AppScreenFactory::AppScreenFactory(AppStart& start) : m_start(start) {}

QFuture<bool> AppScreenFactory::showConnectionScreen(QWidget* context, bool fromOnboarding)
{
    return ConnectionScreenPresenter(*this).showConnectionScreen(context, false, fromOnboarding);
}

void AppScreenFactory::presentAppLaunchDialogs(QWidget* context)
{
    m_start.presentAppLaunchDialogs(context);
}

// AppStart's device hook passes a null context, for which the app context's root is used. The
// presenter is a member, not a temporary as for the connection screen, so deviceDetected() hands
// out the same one that presents.
void AppScreenFactory::presentDeviceDetected(QWidget* context)
{
    m_deviceDetected.presentScreen(context ? context : appContext().root.data(), *this);
}

QWidget* AppScreenFactory::createConnectionButton()
{
    auto* button =
        new ConnectionButtonWidget(m_start.models(), clockOrSystem(m_start.screenServices().dialogs.clock));
    // The button calls back into this factory, so the factory has to outlive it.
    button->setStartFlow([this](QWidget* key, bool lockOrientation)
                         { ConnectionScreenPresenter(*this).startConnectionFlow(key, lockOrientation); });
    return button;
}

// Without a session the result is null, before any service is touched. The screen gets callbacks
// for its popovers, scrubber, scoring and progress, so it need not know the classes behind them.
QWidget* AppScreenFactory::createPlayAlongScreen(std::shared_ptr<PlayAlongSession> session)
{
    if (!session)
    {
        return nullptr;
    }
    // On the app's preferences and activity endpoints; its summary on the same.
    PlayAlongScreen::Dependencies dependencies;
    dependencies.models = &m_start.models();
    dependencies.preferences = &m_start.preferences();
    dependencies.screens = this;
    dependencies.loading = m_start.courses().sessionLoading();
    // The tutorial popovers' bubbles close themselves on the dialogs' clock.
    dependencies.showPopover =
        [start = &m_start](QWidget* context, PlayAlongScreen::Popover popover, std::function<void()> closed)
    {
        // The clock is read from the start when a popover opens, not when the screen is built.
        PlayAlongTutorialPopovers::show(context, clockOrSystem(start->screenServices().dialogs.clock),
                                        popover, std::move(closed));
    };
    dependencies.scrubber = [](const SessionModels& models, QWidget* parent) -> QWidget*
    { return new SongScrubberWidget(models, parent); };
    dependencies.scoring = [](const SessionModels& models, QWidget* parent) -> QWidget*
    { return new ScoringWidget(models, parent); };
    dependencies.fetchProgress =
        [activity = &m_start.courses().activityApi()](std::int64_t chapterId, int level)
    { return activity->fetchChapterProgress(chapterId, level); };
    return new PlayAlongScreen(std::move(session), std::move(dependencies));
}

QWidget* AppScreenFactory::createVolumeSettingsPopup()
{
    auto* volume = m_start.models().get<VolumeModel>();
    if (!volume)
    {
        return nullptr;
    }
    // The close callback needs the sheet but is itself an argument to the sheet's constructor. An
    // empty QPointer in a shared holder breaks that circle: the lambda keeps the holder, and the
    // sheet is written into it once built. The QPointer also turns null when the sheet is deleted,
    // so a late close does not follow a dangling pointer.
    auto popup = std::make_shared<QPointer<QWidget>>();
    auto* sheet = new VolumeSettingsPopup(*volume, volumeSettingsResources(appContext().canvas),
                                          [popup]
                                          {
                                              if (Navigator* navigator = Navigator::of(*popup))
                                              {
                                                  navigator->pop();
                                              }
                                          });
    *popup = sheet;
    return sheet;
}

QWidget* AppScreenFactory::createMetronomeSettings(PlayAlongModel* playAlong)
{
    return MetronomeSettingsWidget::sheet(playAlong);
}

void AppScreenFactory::showTempoDialog(QWidget* context, std::function<void()> closed)
{
    TutorialDialogs::showTempoDialog(context, std::move(closed));
}

void AppScreenFactory::showVolumeDialog(QWidget* context, std::function<void()> closed)
{
    TutorialDialogs::showVolumeDialog(context, std::move(closed));
}

void AppScreenFactory::showLoopDialog(QWidget* context, std::function<void()> closed)
{
    TutorialDialogs::showLoopDialog(context, std::move(closed));
}

// push gets a copy of closed, so the original can still be called when the screen could not be
// pushed. As in openDrumKitOverview, closed must not be empty.
void AppScreenFactory::showTutorialCreateAccount(QWidget* context, std::function<void()> closed)
{
    PushOptions options;
    options.showModal = true;
    if (!KadenzoNavigator::push(context, new TutorialCreateAccountScreen(m_start.models(), *this), options,
                                closed))
    {
        closed();
    }
}

// Looks the popover up by its exact, case-sensitive name. For "showTimingAccuracy" the first two
// entries are passed over, the third is called with y and closed, and the return keeps closed from
// being used again after the move. An unknown name calls closed at once, so a tour waiting for it
// can go on.
void AppScreenFactory::showSummaryTourPopover(QWidget* context, const QString& popover, double y,
                                              std::function<void()> closed)
{
    using Show = void (*)(QWidget*, double, TutorialDialogs::Closed);
    // The entries share one function pointer type, so a popover added here must take the same
    // widget, position and callback.
    const std::pair<const char*, Show> popovers[] = {
        {"showSummaryProgressDialog", &TutorialDialogs::showSummaryProgressDialog},
        {"showSongSection", &TutorialDialogs::showSongSection},
        {"showTimingAccuracy", &TutorialDialogs::showTimingAccuracy},
        {"showDynamicConsistency", &TutorialDialogs::showDynamicConsistency},
    };
    for (const auto& [name, show] : popovers)
    {
        if (popover == QLatin1String(name))
        {
            show(context, y, std::move(closed));
            return;
        }
    }
    // A name no popover has: nothing to wait for.
    if (closed)
    {
        closed();
    }
}

QWidget* AppScreenFactory::createAccountScreen()
{
    return new CreateAccountScreen(m_start.screenServices().account);
}

QWidget* AppScreenFactory::createLoginScreen()
{
    return new LoginScreen(m_start.screenServices().account);
}

QWidget* AppScreenFactory::createLanguagesScreen(LanguageModel& language)
{
    return new LanguagesScreen(language, m_start.screenServices().account);
}

QWidget* AppScreenFactory::createDrumKitGridScreen(ModelRegistry& models, QWidget* parent)
{
    return new DrumKitGridScreen(models, &m_start.preferences(), systemClock(), parent);
}

QWidget* AppScreenFactory::createCoursesScreen(ModelRegistry& models, QWidget* parent)
{
    return new CoursesScreen(models, coursesScreenServices(m_start), parent);
}

QWidget* AppScreenFactory::createActivityScreen(ModelRegistry& models, QWidget* parent)
{
    return new ActivityScreen(models, *this, nullptr, systemClock(), &m_start.courseContent(), parent);
}

// No user is passed, which sets this apart from createProfileScreen, and the models are the
// caller's instead of the start's.
QWidget* AppScreenFactory::createOwnProfileScreen(ModelRegistry& models, QWidget* parent)
{
    return new ProfileScreen(models, *this, m_start.screenServices().classroom, std::nullopt, systemClock(),
                             parent);
}

QWidget* AppScreenFactory::createSettingsScreen(ModelRegistry& models)
{
    return new SettingsScreen(models, *this, m_start.screenServices().settings,
                              m_start.screenServices().account);
}

QWidget* AppScreenFactory::createProfileScreen(const ProfileUser& user)
{
    return new ProfileScreen(m_start.models(), *this, m_start.screenServices().classroom, user,
                             systemClock());
}

// A negative index and an empty level name both mean that none was given. With 2 and an empty name
// the page gets chapter 2 and no level; with 0 it gets chapter 0, since zero is a valid index.
QWidget* AppScreenFactory::createCourseDetailScreen(const Course& course, int chapterIndex,
                                                    const QString& levelName)
{
    // The page is built with an empty glossary and returned without waiting; the tooltips follow
    // through setTooltips. The callback holds the raw page pointer, so the page is also given to
    // whenFinished as the object the answer belongs to. If the read fails, a warning is logged and
    // the page keeps its empty glossary.
    auto* page = new CourseDetailScreen(
        course, {}, chapterIndex >= 0 ? std::optional<int>(chapterIndex) : std::nullopt,
        levelName.isEmpty() ? std::nullopt : std::optional<QString>(levelName),
        courseDetailServices(m_start));
    // The glossary is read by the page when the opener has none at hand.
    whenFinished(
        page, m_start.courseContent().getTooltips(),
        [page](QList<Tooltip> tooltips) { page->setTooltips(std::move(tooltips)); },
        [](std::exception_ptr) { qWarning("The glossary could not be read for a course page"); });
    return page;
}

QWidget* AppScreenFactory::createEditProfileScreen()
{
    return new EditProfileScreen(m_start.screenServices().account);
}

QWidget* AppScreenFactory::createFollowListScreen(const ProfileUser& user, bool showFollowing,
                                                  bool startWithSearch)
{
    return new FollowListScreen(m_start.models(), *this, user, showFollowing, startWithSearch);
}

QWidget* AppScreenFactory::createNotificationsScreen()
{
    return new NotificationsScreen(m_start.models(), *this,
                                   NotificationsScreen::Services{&m_start.courses().profileApi()});
}

QWidget* AppScreenFactory::createHomeworkScreen()
{
    return new HomeworkScreen(m_start.models(), *this, m_start.screenServices().classroom.courses,
                              std::nullopt);
}

// The card gets its own shared copy, so the caller's profile need not outlive this call. No
// profile gives an empty ProfileRef.
QWidget* AppScreenFactory::createProfileAchievementCard(const std::optional<ProfileUser>& profile)
{
    return new ProfileAchievementCard(profile ? std::make_shared<ProfileUser>(*profile) : ProfileRef());
}

// The widget takes a callback that returns a future, while callers pass a plain function, which
// may be empty. The wrapper runs it if there is one and answers with a future that has already
// finished, so work that changed merely starts is not waited for.
QWidget* AppScreenFactory::createStudentHomeworkWidget(const DetailedStudentEnrollmentResponse& student,
                                                       std::function<void()> changed)
{
    return new StudentHomeworkWidget(m_start.models(), *this, m_start.screenServices().classroom.courses,
                                     student,
                                     [changed]
                                     {
                                         if (changed)
                                         {
                                             changed();
                                         }
                                         return QtFuture::makeReadyFuture();
                                     });
}

} // namespace kadenzo
