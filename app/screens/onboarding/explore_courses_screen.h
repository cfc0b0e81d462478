#pragma once

#include "screens/onboarding/onboarding_page.h"

namespace kadenzo
{

// The guide's closing page (and, with `whatsNext`, the page after the
// tutorial course): suggests a course. Both buttons end the guide and go
// back to the first route; the primary one first asks the courses tab to
// open the suggested course. UI thread.
class ExploreCoursesScreen : public OnboardingPage
{
    Q_OBJECT
public:
    // The location the guide reports when it ends here.
    static const QString kLocation; // "ExploreCoursesScreen"

    ExploreCoursesScreen(ModelRegistry& models, bool whatsNext, QWidget* parent = nullptr);

    bool whatsNext() const { return m_whatsNext; }

private:
    void openCourse();
    void finish();

    bool m_whatsNext;
};

} // namespace kadenzo
