/*
 * Turns a tutorial popover into its dialog, chains the opening of the basic level, and picks the
 * popover that a grade has earned. The opening runs as callbacks, each handed on as the `closed`
 * or pause step of the one before, so nothing blocks the UI thread. The grade part is independent
 * of that chain and remembers in its flags what it has already handed out.
 */
#include "screens/play_along/play_along_tutorial_popovers.h"

#include "widgets/tutorial/tutorial_dialogs.h"

namespace kadenzo
{

void PlayAlongTutorialPopovers::show(QWidget* context, Clock& clock, PlayAlongScreen::Popover popover,
                                     std::function<void()> closed)
{
    switch (popover)
    {
    case PlayAlongScreen::Popover::pause:
        TutorialDialogs::showPauseDialog(context, std::move(closed));
        break;
    case PlayAlongScreen::Popover::realtimeFeedback:
        TutorialDialogs::showRealtimeFeedbackDialog(context, clock, std::move(closed));
        break;
    case PlayAlongScreen::Popover::progress:
        TutorialDialogs::showProgressDialog(context, clock, std::move(closed));
        break;
    case PlayAlongScreen::Popover::tensionRod:
        TutorialDialogs::showTensionRodDialog(context, clock, std::move(closed));
        break;
    case PlayAlongScreen::Popover::songPassed:
        TutorialDialogs::showSongPassedDialog(context, clock, std::move(closed));
        break;
    case PlayAlongScreen::Popover::allTensionRods:
        TutorialDialogs::showAllTensionRodDialog(context, clock, std::move(closed));
        break;
    }
}

// The lambdas are built last step first because each captures its successor. They hold `steps` by
// value, so the chain stays usable after this call has returned.
void PlayAlongTutorialPopovers::runBasic(BasicSteps steps)
{
    auto start = [steps]
    {
        if (steps.current() && steps.shown())
        {
            steps.start();
        }
    };
    auto afterProgress = [steps, start]
    {
        // The dialog may close after the owner is gone; the QPointer is then null and the chain
        // ends here.
        if (!steps.owner)
        {
            return;
        }
        steps.afterPause(start);
    };
    auto progress = [steps, afterProgress]
    {
        if (!steps.current())
        {
            return;
        }
        if (steps.shown())
        {
            steps.popover(PlayAlongScreen::Popover::progress, afterProgress);
        }
        else
        {
            // A hidden screen skips the popover but keeps the pause that follows it.
            afterProgress();
        }
    };
    auto afterFeedback = [steps, progress]
    {
        if (steps.owner)
        {
            steps.afterPause(progress);
        }
    };
    if (steps.shown())
    {
        steps.popover(PlayAlongScreen::Popover::realtimeFeedback, afterFeedback);
    }
    else
    {
        afterFeedback();
    }
}

// Hands out at most one popover per call, so a jump in the grade needs several calls: at 0.8 the
// first returns tensionRod, the second songPassed, the third nothing.
std::optional<PlayAlongScreen::Popover> PlayAlongTutorialPopovers::due(double grade)
{
    struct Step
    {
        double threshold;
        // Points at the member flag, so marking a step shown outlasts this local table.
        bool* shown;
        PlayAlongScreen::Popover popover;
    };
    const Step steps[] = {
        {0.25, &m_tensionRodShown, PlayAlongScreen::Popover::tensionRod},
        {0.75, &m_songPassedShown, PlayAlongScreen::Popover::songPassed},
        {1.0, &m_allTensionRodsShown, PlayAlongScreen::Popover::allTensionRods},
    };
    for (const Step& step : steps)
    {
        if (grade >= step.threshold && !*step.shown)
        {
            *step.shown = true;
            return step.popover;
        }
    }
    return std::nullopt;
}

} // namespace kadenzo
