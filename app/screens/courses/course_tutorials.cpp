/*
 * Decides whether a course's introductory dialogs are due and plays them one after another. run()
 * checks the preferences and the course, stores the matching flag before the first dialog opens,
 * and then hands over to a chain of callbacks. Each dialog's closing callback opens the next one
 * or ends the chain with `done`. The callbacks hold their own copies of the steps and test `owner`
 * again each time, since the screen can go away while a dialog is open.
 */
#include "screens/courses/course_tutorials.h"

#include "screens/courses/course_detail_screen.h"
#include "services/storage/preferences.h"
#include "widgets/tutorial/tutorial_dialogs.h"

namespace kadenzo
{

void CourseTutorials::run(Preferences* preferences, const Course& course,
                          std::optional<ChapterLevel> initialLevel, Steps steps, std::function<void()> done)
{
    if (!preferences)
    {
        done();
        return;
    }
    if (course.isTutorial == 1)
    {
        // Rods already earned count like the flag: a learner who has played the tutorial course is
        // not introduced to it again, even with fresh preferences.
        if (preferences->getBool(CourseDetailScreen::kShowedGettingStarted).value_or(false) ||
            course.earnedTensionRods != 0)
        {
            done();
            return;
        }
        preferences->setBool(CourseDetailScreen::kShowedGettingStarted, true);
        difficultyStep(std::move(steps), 0, std::move(done));
        return;
    }
    // No initial level counts as due; only a given level other than basic holds the dialogs back.
    // The flag stays unset then, so a later opening at basic still shows them.
    if (preferences->getBool(CourseDetailScreen::kShowedCourse).value_or(false) ||
        (initialLevel && *initialLevel != ChapterLevel::basic))
    {
        done();
        return;
    }
    preferences->setBool(CourseDetailScreen::kShowedCourse, true);
    TutorialDialogs::showPracticeDialog(steps.context(),
                                        [steps, done]
                                        {
                                            if (!steps.owner)
                                            {
                                                done();
                                                return;
                                            }
                                            TutorialDialogs::showPerformDialog(steps.context(), done);
                                        });
}

void CourseTutorials::difficultyStep(Steps steps, int level, std::function<void()> done)
{
    // The count starts at 0 in run(): 0, 1 and 2 each get a level and its dialog, and 3 ends here
    // with the closing info dialog.
    if (level > 2)
    {
        TutorialDialogs::showInfoDialog(steps.context(),
                                        [steps, done]
                                        {
                                            if (steps.owner)
                                            {
                                                // The steps leave the last level selected, so the
                                                // view goes back to basic before `done` runs.
                                                steps.showLevel(ChapterLevel::basic);
                                            }
                                            done();
                                        });
        return;
    }
    // The level is switched first, so that the dialog opens over the level it describes.
    steps.showLevel(ChapterLevel(level));
    TutorialDialogs::showDifficultyDialog(steps.context(), ChapterLevel(level),
                                          [steps, level, done]
                                          {
                                              if (!steps.owner)
                                              {
                                                  done();
                                                  return;
                                              }
                                              difficultyStep(steps, level + 1, done);
                                          });
}

} // namespace kadenzo
