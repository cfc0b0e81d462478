#pragma once

#include "models/classes/chapter_loop.h"
#include "models/classes/note_hit.h"
#include "models/database/chapter.h"
#include "models/database/course.h"
#include "models/database/tooltip.h"
#include "models/enums/chapter_level.h"
#include "models/responses/profile_course_achievements.h"
#include "models/state/state_model.h"
#include "services/async_helpers.h"
#include "services/state/course_state.h"

#include <QFuture>
#include <QHash>
#include <QList>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

namespace kadenzo
{

class ActivityApiService;
class CoursesApiService;
class CoursesDatabaseService;
class NotesModel;
class Preferences;
class SensorsModel;
struct NoteHighwaySummary;
struct ProfileUser;

// The courses state shared by the course screens and the play-along
// session: the catalogue, the chapters of the open course, the selected
// chapter and level, the rewards of the last session that wait to be shown,
// the developer's perfect-hits switch and the sheet-music switch. The rules
// of locked chapters and levels are in models/classes/chapter_rules.h.
// UI thread only.
class CourseModel : public StateModel, public CourseState
{
public:
    // Reads "sheetMusicEnabled" from `preferences` (false when absent or
    // when there are no preferences) in a later event-loop turn, then
    // notifies. A switch set before that read (toggled or set in memory)
    // stands: the read is dropped.
    // Where the practice loops are read from (the stored chapter parts and
    // the server's skill-tag catalogue) and where the guided path's progress
    // is kept (the server's activity endpoints and the stored loops).
    struct Services
    {
        CoursesDatabaseService* database = nullptr;
        CoursesApiService* api = nullptr;
        ActivityApiService* activity = nullptr;
    };

    // A model without services (no loops, no progress).
    explicit CourseModel(Preferences* preferences = nullptr);
    CourseModel(Preferences* preferences, Services services);
    ~CourseModel() override;
    void setServices(Services services) { m_services = services; }

    // The chapter's loops at a difficulty ("Basic", "Moderate",
    // "Challenging") in stored order, each with its skill tags. Never fails:
    // any error is logged and gives an empty list. The catalogue is fetched
    // on first need and kept once a fetch has succeeded. No notification.
    QFuture<QList<ChapterLoop>> getTagsForChapterPart(std::int64_t chapterId, const QString& difficulty);
    const std::optional<QList<SkillTagResponse>>& skillTags() const { return m_skillTags; }

    // Clears the learner's progress on a chapter level's guided path: on the
    // server first, then the completion of `loops` (the level's loops) in the
    // database. Fails when either step does, with a message that names it;
    // a failure on the server leaves the stored loops as they were. Without
    // the activity or database services it fails at once. No notification.
    QFuture<void> clearGuidedPathProgress(std::int64_t chapterId, ChapterLevel level,
                                          const QList<ChapterLoop>& loops);

    // The developer screen's "Show perfect hits"; copied into each session.
    bool showPerfectHits() const { return m_showPerfectHits; }
    void setShowPerfectHits(bool show);

    bool sheetMusicEnabled() const { return m_sheetMusicEnabled; }
    // Flips the sheet-music switch, notifies and stores it. The desktop has
    // no haptic click.
    void toggleSheetMusic();
    // Sets the switch for this run only: the stored preference stays.
    void setSheetMusicEnabledInMemory(bool enabled);

    // The catalogue the course screens draw: the stored courses ordered by
    // level, and the glossary tooltips. Each update notifies.
    const QList<Course>& courses() const { return m_courses; }
    void updateCourses(QList<Course> courses) override;
    const QList<Tooltip>& tooltips() const { return m_tooltips; }
    void updateTooltips(QList<Tooltip> tooltips) override;
    // Notifies: those who show the progress read it again.
    void progressPosted() override { notifyListeners(); }

    // The chapters of the open course in stored order. Each chapter is one
    // shared record: the screens change its flags in place, and a selected
    // record stays valid after the list is replaced. Notifies.
    const QList<std::shared_ptr<Chapter>>& chapters() const { return m_chapters; }
    void updateChapters(const QList<Chapter>& chapters);

    // The chapter whose popover was opened last (rewards go to it) and its
    // position in `chapters`; the course screens set them without
    // notification.
    const std::shared_ptr<Chapter>& selectedChapter() const { return m_selectedChapter; }
    void setSelectedChapter(std::shared_ptr<Chapter> chapter) { m_selectedChapter = std::move(chapter); }
    std::optional<int> selectedChapterIndex() const { return m_selectedChapterIndex; }
    void setSelectedChapterIndex(std::optional<int> index) { m_selectedChapterIndex = index; }
    std::optional<ChapterLevel> selectedLevel() const { return m_selectedLevel; }
    void setSelectedLevel(std::optional<ChapterLevel> level) { m_selectedLevel = level; }

    // The rewards of the last session that wait to be shown (none: nothing
    // to show). The `earned` calls record one and notify; the course screen
    // clears them through the setters, which do not notify.
    std::optional<std::int64_t> pendingTensionRods() const { return m_pendingTensionRods; }
    void setPendingTensionRods(std::optional<std::int64_t> rods) { m_pendingTensionRods = rods; }
    std::optional<std::int64_t> pendingDrumKeys() const { return m_pendingDrumKeys; }
    void setPendingDrumKeys(std::optional<std::int64_t> keys) { m_pendingDrumKeys = keys; }
    bool hasEarnedDrumHead() const { return m_hasEarnedDrumHead; }
    void setHasEarnedDrumHead(bool earned) { m_hasEarnedDrumHead = earned; }
    // The selected chapter has just been passed: the next one's unlock
    // waits to be shown.
    bool hasEarnedChapter() const { return m_hasEarnedChapter; }
    void setHasEarnedChapter(bool earned) { m_hasEarnedChapter = earned; }
    void earnedTensionRods(std::int64_t rods);
    void earnedDrumKeys(std::int64_t keys);
    void earnedDrumHead();
    void earnedChapter();

    bool hasSongEnded() const { return m_hasSongEnded; }
    void setHasSongEnded(bool ended) { m_hasSongEnded = ended; }
    // A play session's screens have closed.
    void songEnded();

    // Whether the selected chapter is locked, as the course screen worked
    // out when it opened the chapter. No notification.
    bool isChapterLocked() const { return m_isChapterLocked; }
    void setIsChapterLocked(bool locked) { m_isChapterLocked = locked; }

    // Ends the tracking of the run with its hits through the notes hub's
    // tracking handler, then records the server's rewards for the chapter
    // selected when the answer came (none selected: nothing recorded). A
    // failed end counts as no rewards; completes once the tracking has
    // ended either way. `hits` is the run's list, which a tutorial's
    // tracking rewrites (see ActivityTrackingHandler); `summary` is read
    // before this returns.
    QFuture<void> calculateAchievements(NotesModel* notes, QList<NoteHit>* hits,
                                        const NoteHighwaySummary* summary, std::optional<ChapterLevel> level,
                                        const std::optional<Chapter>& chapter, SensorsModel* sensors);

    // The metal course (id 25) of the catalogue; when it is not there, the
    // catalogue is fetched again first. Fails when the fetch fails or the
    // course is still missing. No notification of its own.
    static constexpr std::int64_t kMetalCourseId = 25;
    QFuture<Course> loadMetalCourse();

    // A profile's course achievements: `loaded` when given, else the
    // server's for `userId` (the own profile without one). Fails with the
    // request's ErrorResponse.
    QFuture<QList<ProfileCourseAchievements>>
    getProfileAchievements(const std::optional<QString>& userId,
                           const std::optional<QList<ProfileCourseAchievements>>& loaded);
    // `user`'s course achievements: those kept on the record, else the
    // server's, asked for once while on its way (whoever asks for the same
    // record meanwhile, a rebuild or another view of it, gets the same
    // answer) and then kept on the record. After a failure the next call
    // asks again.
    QFuture<QList<ProfileCourseAchievements>> profileAchievementsOf(const std::shared_ptr<ProfileUser>& user);

private:
    using Achievements = QList<ProfileCourseAchievements>;
    // The fetch on its way for one user record and those waiting for it.
    struct PendingAchievements
    {
        std::weak_ptr<ProfileUser> user;
        QList<Completer<Achievements>> waiting;
    };
    // The waiters of `user`'s fetch, taken off the table.
    QList<Completer<Achievements>> takeAchievementWaiters(const ProfileUser* key,
                                                          const std::weak_ptr<ProfileUser>& user);

    // The stored switch, unless it was set meanwhile.
    void restoreSheetMusic();

    Preferences* m_preferences;
    Services m_services;
    QList<Course> m_courses;
    QList<std::shared_ptr<Chapter>> m_chapters;
    std::shared_ptr<Chapter> m_selectedChapter;
    std::optional<int> m_selectedChapterIndex;
    std::optional<ChapterLevel> m_selectedLevel;
    QList<Tooltip> m_tooltips;
    QHash<const ProfileUser*, PendingAchievements> m_pendingAchievements;
    std::optional<QList<SkillTagResponse>> m_skillTags;
    std::optional<std::int64_t> m_pendingTensionRods;
    std::optional<std::int64_t> m_pendingDrumKeys;
    bool m_hasEarnedDrumHead = false;
    bool m_hasEarnedChapter = false;
    bool m_hasSongEnded = false;
    bool m_isChapterLocked = false;
    bool m_showPerfectHits = false;
    bool m_sheetMusicEnabled = false;
    bool m_sheetMusicRestorePending = true;
};

} // namespace kadenzo
