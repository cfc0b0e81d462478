#pragma once

#include "models/classes/chapter_loop.h"
#include "models/classes/note_hit.h"
#include "models/database/chapter.h"
#include "models/database/course.h"
#include "models/database/tooltip.h"
#include "models/enums/chapter_level.h"
#include "models/state/state_model.h"

#include <QFuture>
#include <QList>

#include <optional>

namespace kadenzo
{

class CoursesApiService;
class CoursesDatabaseService;
class NotesModel;
class Preferences;
class SensorsModel;
struct NoteHighwaySummary;

// The courses state shared by the course screens and the play-along
// session: the developer's perfect-hits switch, the sheet-music switch, the
// selected chapter and level, and the end of a play session. UI thread only.
class CourseModel : public StateModel
{
public:
    // Reads "sheetMusicEnabled" from `preferences` (false when absent or
    // when there are no preferences).
    explicit CourseModel(Preferences* preferences = nullptr);
    ~CourseModel() override;

    // Where the practice loops are read from: the stored chapter parts and
    // the server's skill-tag catalogue. Models start with the process's
    // sources, which the app sets once its services exist.
    struct TagSources
    {
        CoursesDatabaseService* database = nullptr;
        CoursesApiService* api = nullptr;
    };
    static void setProcessTagSources(TagSources sources);
    void setTagSources(TagSources sources) { m_tagSources = sources; }

    // The chapter's loops at a difficulty ("Basic", "Moderate",
    // "Challenging") in stored order, each with its skill tags. Never fails:
    // any error is logged and gives an empty list. The catalogue is fetched
    // on first need and kept once a fetch has succeeded. No notification.
    QFuture<QList<ChapterLoop>> getTagsForChapterPart(std::int64_t chapterId, const QString& difficulty);
    const std::optional<QList<SkillTagResponse>>& skillTags() const { return m_skillTags; }

    // The developer screen's "Show perfect hits"; copied into each session.
    bool showPerfectHits() const { return m_showPerfectHits; }
    void setShowPerfectHits(bool show);

    bool sheetMusicEnabled() const { return m_sheetMusicEnabled; }
    // Flips the sheet-music switch, notifies and stores it.
    void toggleSheetMusic();
    // Sets the switch for this run only: the stored preference stays.
    void setSheetMusicEnabledInMemory(bool enabled) { m_sheetMusicEnabled = enabled; }

    const std::optional<Chapter>& selectedChapter() const { return m_selectedChapter; }
    void setSelectedChapter(std::optional<Chapter> chapter) { m_selectedChapter = std::move(chapter); }
    std::optional<ChapterLevel> selectedLevel() const { return m_selectedLevel; }
    void setSelectedLevel(std::optional<ChapterLevel> level) { m_selectedLevel = level; }

    bool hasSongEnded() const { return m_hasSongEnded; }
    void setHasSongEnded(bool ended) { m_hasSongEnded = ended; }
    // A play session's screens have closed.
    void songEnded();

    // Ends the tracking of the run with its hits through the notes hub's
    // tracking handler. A failed end counts as no rewards; completes once
    // the tracking has ended either way. `hits` is the run's list, which a
    // tutorial's tracking rewrites (see ActivityTrackingHandler).
    QFuture<void> calculateAchievements(NotesModel* notes, QList<NoteHit>* hits,
                                        const NoteHighwaySummary* summary, std::optional<ChapterLevel> level,
                                        const std::optional<Chapter>& chapter, SensorsModel* sensors);

    // The catalogue the course screens draw: the stored courses ordered by
    // level, and the glossary tooltips. Each update notifies.
    const QList<Course>& courses() const { return m_courses; }
    void updateCourses(QList<Course> courses);
    const QList<Tooltip>& tooltips() const { return m_tooltips; }
    void updateTooltips(QList<Tooltip> tooltips);

private:
    Preferences* m_preferences;
    TagSources m_tagSources;
    std::optional<QList<SkillTagResponse>> m_skillTags;
    QList<Course> m_courses;
    QList<Tooltip> m_tooltips;
    std::optional<Chapter> m_selectedChapter;
    std::optional<ChapterLevel> m_selectedLevel;
    bool m_hasSongEnded = false;
    bool m_showPerfectHits = false;
    bool m_sheetMusicEnabled = false;
};

} // namespace kadenzo
