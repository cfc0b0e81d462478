#pragma once

#include "screens/connection/device_detected_presenter.h"
#include "screens/courses/course_detail_screen.h"
#include "screens/courses/courses_screen.h"
#include "widgets/navigation/screen_factory.h"

namespace kadenzo
{

class AppStart;
class Clock;
struct DialogServices;

// The app's screens, pages and dialogs, on the start's services and models.
// The start owns it. UI thread.
class AppScreenFactory : public ScreenFactory
{
public:
    explicit AppScreenFactory(AppStart& start);

    QFuture<bool> showConnectionScreen(QWidget* context, bool fromOnboarding) override;
    void presentAppLaunchDialogs(QWidget* context) override;
    void presentDeviceDetected(QWidget* context) override;
    QWidget* createConnectionButton() override;
    QWidget* createPlayAlongScreen(std::shared_ptr<PlayAlongSession> session) override;
    QWidget* createVolumeSettingsPopup() override;
    QWidget* createMetronomeSettings(PlayAlongModel* playAlong) override;
    void showTempoDialog(QWidget* context, std::function<void()> closed) override;
    void showVolumeDialog(QWidget* context, std::function<void()> closed) override;
    void showLoopDialog(QWidget* context, std::function<void()> closed) override;
    void showTutorialCreateAccount(QWidget* context, std::function<void()> closed) override;
    void showSummaryTourPopover(QWidget* context, const QString& popover, double y,
                                std::function<void()> closed) override;
    QWidget* createAccountScreen() override;
    QWidget* createLoginScreen() override;
    QWidget* createLanguagesScreen(LanguageModel& language) override;
    QWidget* createDrumKitGridScreen(ModelRegistry& models, QWidget* parent) override;
    QWidget* createCoursesScreen(ModelRegistry& models, QWidget* parent) override;
    QWidget* createActivityScreen(ModelRegistry& models, QWidget* parent) override;
    QWidget* createOwnProfileScreen(ModelRegistry& models, QWidget* parent) override;
    QWidget* createSettingsScreen(ModelRegistry& models) override;
    QWidget* createProfileScreen(const ProfileUser& user) override;
    QWidget* createCourseDetailScreen(const Course& course, int chapterIndex,
                                      const QString& levelName) override;
    QWidget* createEditProfileScreen() override;
    QWidget* createFollowListScreen(const ProfileUser& user, bool showFollowing,
                                    bool startWithSearch) override;
    QWidget* createNotificationsScreen() override;
    QWidget* createHomeworkScreen() override;
    QWidget* createProfileAchievementCard(const std::optional<ProfileUser>& profile) override;
    QWidget* createStudentHomeworkWidget(const DetailedStudentEnrollmentResponse& student,
                                         std::function<void()> changed) override;

    // The shell's one announcer of detected kits.
    const DeviceDetectedPresenter& deviceDetected() const { return m_deviceDetected; }

private:
    AppStart& m_start;
    DeviceDetectedPresenter m_deviceDetected;
};

// Opens the drum kit's overview that a course text's "This is your drum kit"
// button opens, on the models of the running app and `clock`, over
// `context`; `closed` runs once it has gone (at once when it cannot open).
void openDrumKitOverview(QWidget* context, Clock& clock, std::function<void()> closed);
// What the course texts' glossary terms and drum-kit button reach, on the
// dialogs' services: the examples' audio, the overview and their clock.
TooltipWidget::Services glossaryServices(const DialogServices& dialogs);
// The course page's services on the start's: its models, preferences, course
// and activity endpoints, and the guide's what's next page.
CourseDetailScreen::Services courseDetailServices(AppStart& start);
// The Courses tab's services on the start's; its cards open course pages
// on courseDetailServices(start).
CoursesScreen::Services coursesScreenServices(AppStart& start);

} // namespace kadenzo
