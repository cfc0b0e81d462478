/*
 * Plays the pending rewards as a chain of numbered steps, each entered when the reward before it
 * closes, or at once when that one wasn't pending. start() copies the model's selection into a
 * shared Run, clears it and enters step 0; after the last step finish() reloads the chapters and
 * selects the chapter again. The model's pending values and earned flags are the input, and each
 * is cleared before its reward plays so that it isn't played twice.
 */
#include "screens/courses/course_reward_sequence.h"

#include "models/state/course_model.h"
#include "screens/courses/earned_achievement_screen.h"
#include "services/api/courses_api_service.h"
#include "services/async_helpers.h"
#include "services/clock/clock.h"
#include "services/database/courses_database_service.h"
#include "utils/context/app_context.h"
#include "widgets/navigation/navigator.h"

#include <algorithm>

namespace kadenzo
{
namespace
{

// Returns a reference so that step 0 can both read the count and add to it. Every level but basic
// maps to the moderate count, so the caller has to rule out the challenging level.
std::int64_t& storedRods(Chapter& chapter, ChapterLevel level)
{
    return level == ChapterLevel::basic ? chapter.earnedBasicTensionRods : chapter.earnedModerateTensionRods;
}

} // namespace

// What one reward sequence carries from step to step.
struct CourseRewardSequence::Run
{
    // Shared ownership keeps the chapter alive after start() has cleared the model's selection.
    std::shared_ptr<Chapter> chapter;
    ChapterLevel level = ChapterLevel::basic;
    int index = 0;
    std::optional<ChapterLevel> completedLevel;
    QPointer<Navigator> context;
    bool anyShown = false;
};

// Keeps a reference to `services`, not a copy, so they have to outlive the sequence.
CourseRewardSequence::CourseRewardSequence(CourseModel* model, const CourseDetailScreen::Services& services,
                                           std::int64_t courseId, int shownDrumKeys, Screen screen)
    : m_model(model), m_services(services), m_courseId(courseId), m_shownDrumKeys(shownDrumKeys),
      m_screen(std::move(screen))
{
}

// Defined here because the header only forward-declares ClockTimer, and destroying the unique_ptr
// needs the complete type.
CourseRewardSequence::~CourseRewardSequence() = default;

void CourseRewardSequence::start()
{
    if (!m_model)
    {
        return;
    }
    auto rewards = std::make_shared<Run>();
    rewards->chapter = m_model->selectedChapter();
    const std::optional<ChapterLevel> level = m_model->selectedLevel();
    const std::optional<int> index = m_model->selectedChapterIndex();
    rewards->context = appContext().applicationKey;
    if (!rewards->chapter || !level || !index || !rewards->context)
    {
        return;
    }
    rewards->level = *level;
    rewards->index = *index;
    if (m_screen.currentCourse().isTutorial == 1)
    {
        rewards->completedLevel = level;
    }
    m_running = true;
    m_screen.hidePopover();
    // The catalogue and the course refresh beside the rewards; failures
    // leave what is stored.
    if (m_services.api)
    {
        CoursesApiService* api = m_services.api;
        const std::int64_t courseId = m_courseId;
        QPointer<CourseModel> model = m_model;
        // The single course is requested only once the catalogue request has ended, whichever way
        // it ended.
        whenFinished(
            this, api->getCourses(model),
            [this, api, courseId]
            {
                whenFinished(
                    this, api->getCourse(courseId), [] {}, [](std::exception_ptr) {});
            },
            [this, api, courseId](std::exception_ptr)
            {
                whenFinished(
                    this, api->getCourse(courseId), [] {}, [](std::exception_ptr) {});
            });
    }
    // The run holds its own copies by now. With the selection empty, another start() returns
    // early; finish() restores the chapter and the index, but not the level.
    m_model->setSelectedChapter(nullptr);
    m_model->setSelectedLevel(std::nullopt);
    m_model->setSelectedChapterIndex(std::nullopt);
    step(rewards, 0);
}

// Each case has to lead to next() or finish(), or the chain stalls with m_running still true.
void CourseRewardSequence::step(std::shared_ptr<Run> rewards, int step)
{
    // A reward may close after the sequence is destroyed, so the callbacks test this pointer
    // before touching members.
    QPointer<CourseRewardSequence> self(this);
    auto next = [self, rewards, step]
    {
        if (self)
        {
            self->step(rewards, step + 1);
        }
    };
    auto show = [this, rewards](const EarnedAchievement& achievement, std::function<void()> closed)
    {
        rewards->anyShown = true;
        const bool shown = m_services.showReward
                               ? m_services.showReward(rewards->context, achievement, closed)
                               : EarnedAchievementScreen::show(rewards->context, achievement, closed);
        if (!shown)
        {
            // Without a screen nothing will close, so the callback runs here to keep the chain
            // moving.
            closed();
        }
    };
    EarnedAchievement achievement;
    achievement.chapter = *rewards->chapter;
    achievement.courseDrumKeys = m_shownDrumKeys;
    achievement.chapterIndex = rewards->index;
    achievement.completedLevel = rewards->completedLevel;
    switch (step)
    {
    case 0: // tension rods
    {
        const std::optional<std::int64_t> pending = m_model->pendingTensionRods();
        if (!pending)
        {
            next();
            return;
        }
        m_model->setPendingTensionRods(std::nullopt);
        // The challenging level holds no rods; fewer than stored count as none.
        const bool challenging = rewards->level == ChapterLevel::challenging;
        const std::int64_t stored = challenging ? 0 : storedRods(*rewards->chapter, rewards->level);
        // The pending value is a total, not a gain: 3 pending with 1 stored gives 2 new rods,
        // while 1 pending with 2 stored gives 0.
        const int newRods = challenging ? 0 : int(std::max<std::int64_t>(0, *pending - stored));
        achievement.newTensionRods = newRods;
        show(achievement,
             [self, rewards, challenging, newRods, next]
             {
                 if (self && !challenging)
                 {
                     // Added only on closing, so the rods reward is shown with the old count and
                     // the later ones copy the new count.
                     storedRods(*rewards->chapter, rewards->level) += newRods;
                 }
                 next();
             });
        return;
    }
    case 1: // the drum head
        if (!m_model->hasEarnedDrumHead())
        {
            next();
            return;
        }
        m_model->setHasEarnedDrumHead(false);
        if (!rewards->context)
        {
            return finish(nullptr);
        }
        show(achievement,
             [self, rewards, next]
             {
                 // The navigator may have gone while the reward was open; finishing with null ends
                 // the run without a reload.
                 if (self && !rewards->context)
                 {
                     self->finish(nullptr);
                     return;
                 }
                 next();
             });
        return;
    case 2: // drum keys
    {
        const std::optional<std::int64_t> keys = m_model->pendingDrumKeys();
        if (!keys)
        {
            next();
            return;
        }
        m_model->setPendingDrumKeys(std::nullopt);
        if (!rewards->context)
        {
            return finish(nullptr);
        }
        // Also a total: with 100 shown and 120 reported, 20 are new, and 120 becomes the shown
        // count once the reward closes.
        achievement.newDrumKeys = int(std::max<std::int64_t>(0, *keys - m_shownDrumKeys));
        const int reported = int(*keys);
        show(achievement,
             [self, reported, next]
             {
                 if (self)
                 {
                     self->m_shownDrumKeys = reported;
                 }
                 next();
             });
        return;
    }
    case 3: // the next chapter's unlock
    {
        if (!m_model->hasEarnedChapter())
        {
            next();
            return;
        }
        m_model->setHasEarnedChapter(false);
        const QList<std::shared_ptr<Chapter>>& chapters = m_model->chapters();
        for (int i = 0; i < chapters.size(); ++i)
        {
            // The first chapter with fewer than 3 rods on either level is the one to reveal. With
            // chapters 0 and 1 full and 2 not, i is 2 and the path from chapter 1 fills. When that
            // chapter is the first, or all are full, there is no path to fill and the chain goes
            // on at once.
            if (chapters.at(i)->earnedBasicTensionRods < 3 || chapters.at(i)->earnedModerateTensionRods < 3)
            {
                if (i > 0)
                {
                    m_screen.revealUnlock(i - 1);
                    m_unlockTimer = m_services.clock->singleShot(
                        std::chrono::milliseconds(CourseDetailScreen::kUnlockWaitMs), next);
                    return;
                }
                break;
            }
        }
        next();
        return;
    }
    default:
        finish(rewards);
        return;
    }
}

void CourseRewardSequence::finish(std::shared_ptr<Run> rewards)
{
    m_running = false;
    if (!rewards)
    {
        return; // the root went: nothing is reloaded
    }
    auto reselect = [this, rewards]
    {
        m_model->setSelectedChapter(rewards->chapter);
        m_model->setSelectedChapterIndex(rewards->index);
        // After the tutorial course's last level: what comes next.
        if (m_screen.currentCourse().isTutorial == 1 && rewards->level == ChapterLevel::challenging &&
            rewards->anyShown && m_services.whatsNextScreen && rewards->context)
        {
            if (QWidget* page = m_services.whatsNextScreen())
            {
                PushOptions options;
                options.showModal = true;
                rewards->context->push(page, options);
            }
        }
    };
    if (!m_services.database)
    {
        reselect();
        return;
    }
    // Reselecting waits for the chapter update and also runs when the read fails, so the chapter
    // is selected again either way.
    whenFinished(
        this, m_services.database->getChapters(m_courseId),
        [this, reselect](QList<Chapter> chapters)
        {
            m_model->updateChapters(chapters);
            reselect();
        },
        [reselect](std::exception_ptr) { reselect(); });
}

} // namespace kadenzo
