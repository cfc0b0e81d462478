/*
 * Builds a page that suggests one of two courses, with a flag fixed at construction choosing
 * picture, texts and course. Both buttons end in finish(), which closes the guide and returns to
 * the first route. The primary button goes through openCourse() first, which leaves its request in
 * the shared tab bar model for the course to be opened from there.
 */
#include "screens/onboarding/explore_courses_screen.h"

#include "models/provider/model_registry.h"
#include "models/state/course_model.h"
#include "models/state/onboarding_model.h"
#include "models/state/tab_bar_model.h"
#include "screens/onboarding/onboarding_flow.h"
#include "screens/onboarding/onboarding_picture.h"
#include "utils/styles/localization_extension.h"

#include <QPointer>

namespace kadenzo
{

const QString ExploreCoursesScreen::kLocation = QStringLiteral("ExploreCoursesScreen");

ExploreCoursesScreen::ExploreCoursesScreen(ModelRegistry& models, bool whatsNext, QWidget* parent)
    : OnboardingPage(models, QStringLiteral("ExploreCoursesScreen"), parent), m_whatsNext(whatsNext)
{
    const AppLocalizations& texts = AppLocalization::instance();
    Content content;
    content.reverse = true;
    content.header =
        whatsNext
            ? new OnboardingPicture(
                  QStringLiteral("assets/images/onboarding/onboarding-absolute-beginners.png"),
                  OnboardingPicture::Fit::fitHeight)
            : new OnboardingPicture(QStringLiteral("assets/images/onboarding/onboarding-getting-started.png"),
                                    OnboardingPicture::Fit::cover, Qt::AlignLeft | Qt::AlignVCenter);
    content.title = whatsNext ? texts.whatsNextTitle() : texts.howToGetStarted();
    content.text = whatsNext ? texts.whatsNextBody() : texts.howToGetStartedBody();
    OnboardingBottomOptions bottom;
    bottom.primaryTitle = whatsNext ? texts.absoluteBeginnersCourse() : texts.gettingStartedCourse();
    bottom.primaryAction = [this] { openCourse(); };
    bottom.textTitle = texts.maybeLaterButton();
    bottom.textAction = [this] { finish(); };
    content.bottom = bottom;
    build(content);
}

void ExploreCoursesScreen::openCourse()
{
    // Without a tab bar model no course is requested, but the page still finishes, so the button
    // is never a dead end.
    if (auto* tabs = m_models.get<TabBarModel>())
    {
        if (m_whatsNext)
        {
            // The request is set before the tab changes below, so that whatever reacts to the
            // change already finds it there.
            tabs->openAbsoluteBeginnersCourse = true;
        }
        else
        {
            tabs->openGettingStartedCourse = true;
        }
        if (auto* courses = m_models.get<CourseModel>())
        {
            courses->setSheetMusicEnabledInMemory(false);
        }
        tabs->changeSelectedTabBar(1);
    }
    finish();
}

void ExploreCoursesScreen::finish()
{
    // Ending the guide swaps the root's first page; this page is a route above it.
    QPointer<ExploreCoursesScreen> self(this);
    // Nothing of this page may be touched after this call except through the guarded pointer,
    // since the call can delete the page.
    if (m_onboarding)
    {
        m_onboarding->finishOnboarding(kLocation, false);
    }
    // The pointer is null if the page went with the swap, and then there is no route left to
    // return from.
    if (self)
    {
        OnboardingFlow::backToFirstRoute(self);
    }
}

} // namespace kadenzo
