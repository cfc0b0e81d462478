/*
 * Runs two separate sequences over the session's context: the practice popovers, where closing one
 * opens the next, and the ending of the tutorial's song, a chain of timed steps that reports, may
 * offer an account, works out achievements and closes the screen. The user can leave between
 * steps, so the view is checked again along the way. A flag for each sequence keeps a repeated
 * call from starting it twice. The context and the clock are held by reference and must outlive
 * the object.
 */
#include "models/play_along/play_along_tutorials.h"

#include "models/play_along/play_along_driver_context.h"
#include "models/play_along/practice_tutorial_keys.h"
#include "models/state/course_model.h"
#include "models/state/duration_model.h"
#include "models/state/play_along_model.h"
#include "models/state/playback_model.h"
#include "models/state/user_model.h"
#include "services/analytics/analytics_controller.h"
#include "services/analytics/onboarding_analytics.h"
#include "services/clock/clock.h"
#include "services/storage/preferences.h"

#include <QFuture>
#include <QPointer>

namespace kadenzo
{
namespace
{

constexpr int kPracticeDialogCount = 3; // tempo, volume, loop
// The tutorial's end: a pause before it is reported, one before the
// achievements, and the time they stay shown.
constexpr std::chrono::milliseconds kTutorialEndPause{300};
// Starts after the 300 ms pause has run out, so the achievements step comes about 1.3 s after
// songEnd().
constexpr std::chrono::seconds kAchievementsDelay{1};
constexpr std::chrono::seconds kAchievementsShown{3};

} // namespace

PlayAlongTutorials::PlayAlongTutorials(const PlayAlongDriverContext& context, Clock& clock)
    : m_ctx(context), m_clock(clock)
{
}

PlayAlongTutorials::~PlayAlongTutorials() = default;

// Without preferences, or with the key never stored, the tutorial is not due. A true result
// therefore also proves that the preferences exist, which showPracticeDialogs() relies on when it
// writes the key.
bool PlayAlongTutorials::practiceTutorialDue() const
{
    return m_ctx.preferences && m_ctx.preferences->getBool(kShowPracticeTutorialKey).value_or(false);
}

void PlayAlongTutorials::practiceTutorial()
{
    if (m_practiceTutorialRunning || !practiceTutorialDue())
    {
        return;
    }
    PlaybackModel* playback = m_ctx.session.playback;
    // Returns before the running flag is set; otherwise the call that follows the sidebar's change
    // would be turned away.
    if (playback->isSidebarHidden())
    {
        // Its notification brings this step back with the sidebar shown.
        playback->toggleSidebar();
        return;
    }
    m_practiceTutorialRunning = true;
    showPracticeDialogs(0);
}

// Steps through the popovers by calling itself with the next number: 0, 1 and 2 each show one, and
// 3 ends the tutorial.
void PlayAlongTutorials::showPracticeDialogs(int which)
{
    if (which >= kPracticeDialogCount)
    {
        // The key is cleared only after the last step, so a session destroyed while a popover is
        // open leaves the tutorial due for the next one.
        m_ctx.preferences->setBool(kShowPracticeTutorialKey, false);
        m_practiceTutorialRunning = false;
        return;
    }
    // A popover that cannot be shown is passed over and counts as done. If the view is hidden when
    // popover 0 closes, steps 1 and 2 are skipped at once and step 3 clears the key.
    if (!m_ctx.viewShown() || !m_ctx.showPracticeTutorialDialog)
    {
        showPracticeDialogs(which + 1);
        return;
    }
    // The popover's callback may come after this object is gone; the guarded pointer then reads
    // null and the sequence stops.
    QPointer<PlayAlongTutorials> self(this);
    m_ctx.showPracticeTutorialDialog(which,
                                     [self, which]()
                                     {
                                         if (self)
                                         {
                                             self->showPracticeDialogs(which + 1);
                                         }
                                     });
}

void PlayAlongTutorials::songEnd()
{
    if (m_ended)
    {
        return;
    }
    m_ended = true;
    // One timer member serves the whole ending, because each wait is started only once the one
    // before it has fired.
    m_endTimer = m_clock.singleShot(
        kTutorialEndPause,
        [this]()
        {
            // With the view hidden by now the ending stops here: nothing is reported and no later
            // step is scheduled.
            if (!m_ctx.viewShown())
            {
                return;
            }
            PlayAlongModel* playAlong = m_ctx.session.playAlong;
            // Measured from the model's creation time to this callback, so the 300 ms pause is
            // included.
            const int seconds = int(playAlong->creationTime().secsTo(m_clock.now()));
            if (m_ctx.analytics)
            {
                OnboardingAnalytics::tutorialFinished(seconds, playAlong->stopCounter(), *m_ctx.analytics);
            }
            m_endTimer =
                m_clock.singleShot(kAchievementsDelay,
                                   [this]()
                                   {
                                       if (!m_ctx.viewShown())
                                       {
                                           return;
                                       }
                                       // The last step of every route through the ending. The
                                       // course is told even when the view is hidden, while the
                                       // models are reset and the screen closed only if it is
                                       // still shown. Both lambdas capture by copy because they
                                       // can run from later callbacks, when this timer's locals no
                                       // longer exist.
                                       const auto finish = [this]()
                                       {
                                           if (m_ctx.course)
                                           {
                                               m_ctx.course->songEnded();
                                           }
                                           if (m_ctx.viewShown())
                                           {
                                               m_ctx.session.duration->reset();
                                               m_ctx.session.playAlong->reset();
                                               m_ctx.session.playback->reset();
                                               if (m_ctx.closeScreen)
                                               {
                                                   m_ctx.closeScreen();
                                               }
                                           }
                                       };
                                       const auto achievements = [this, finish]()
                                       {
                                           // The user is checked again here because the account
                                           // screen may have been left without a verified account;
                                           // the ending then skips the achievements and finishes
                                           // at once.
                                           if (!m_ctx.viewShown() || !m_ctx.user ||
                                               !m_ctx.user->hasVerifiedUser() || !m_ctx.course)
                                           {
                                               finish();
                                               return;
                                           }
                                           PlayAlongModel* playAlong = m_ctx.session.playAlong;
                                           // The tracking of a tutorial marks the answered notes
                                           // perfect in the list it is given, before it returns; the
                                           // session takes them over, so the live counts show them.
                                           QList<NoteHit> hits = playAlong->validNoteHits();
                                           QFuture<void> done = m_ctx.course->calculateAchievements(
                                               m_ctx.notes, &hits, nullptr, playAlong->difficulty().level(),
                                               playAlong->chapter(), m_ctx.sensors);
                                           playAlong->takeValidHitJudgements(hits);
                                           // Passing this object as context runs the continuation
                                           // in its thread and drops it if the object is destroyed
                                           // first.
                                           done.then(this,
                                                     [this, finish]()
                                                     {
                                                         m_endTimer =
                                                             m_clock.singleShot(kAchievementsShown,
                                                                                [this, finish]()
                                                                                {
                                                                                    if (m_ctx.viewShown())
                                                                                    {
                                                                                        finish();
                                                                                    }
                                                                                });
                                                     });
                                       };
                                       // An unverified user is offered an account first, and the
                                       // achievements then wait for that screen's callback. When
                                       // no such screen is installed, the call below still runs
                                       // and goes straight to finish().
                                       if (!m_ctx.user || !m_ctx.user->hasVerifiedUser())
                                       {
                                           if (m_ctx.showCreateAccount)
                                           {
                                               QPointer<PlayAlongTutorials> self(this);
                                               m_ctx.showCreateAccount(
                                                   [self, achievements]()
                                                   {
                                                       if (self)
                                                       {
                                                           achievements();
                                                       }
                                                   });
                                               return;
                                           }
                                       }
                                       achievements();
                                   });
        });
}

} // namespace kadenzo
