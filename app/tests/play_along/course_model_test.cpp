// The courses state that play-along sessions use.
#include "models/state/course_model.h"
#include "models/state/notes_model.h"
#include "services/analytics/activity_tracking_handler.h"
#include "services/storage/preferences.h"

#include "../support/wait.h"

#include <QPromise>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace kadenzo::test
{
namespace
{

// Ends tracking with a future the test finishes, and keeps what it was given.
class HeldTrackingHandler : public ActivityTrackingHandler
{
public:
    QFuture<QList<TrackingSessionResponse>>
    endActivityTracking(QList<NoteHit>* hits, SensorsModel*, CourseModel* courses,
                        std::optional<ChapterLevel> level, const std::optional<Chapter>& chapter) override
    {
        if (hits)
        {
            givenHits = *hits;
        }
        givenCourses = courses;
        givenLevel = level;
        givenChapter = chapter;
        promise = std::make_shared<QPromise<QList<TrackingSessionResponse>>>();
        promise->start();
        return promise->future();
    }

    std::optional<QList<NoteHit>> givenHits;
    CourseModel* givenCourses = nullptr;
    std::optional<ChapterLevel> givenLevel;
    std::optional<Chapter> givenChapter;
    std::shared_ptr<QPromise<QList<TrackingSessionResponse>>> promise;
};

// A notes model owning a held tracker, which the test reaches as `handler`.
class TrackingNotesModel : public NotesModel
{
public:
    TrackingNotesModel()
        : NotesModel(std::make_unique<HeldTrackingHandler>()),
          handler(static_cast<HeldTrackingHandler&>(*trackingHandler()))
    {
    }
    HeldTrackingHandler& handler;
};

class CourseModelTest : public testing::Test
{
protected:
    QString preferencesPath() const { return m_folder.path() + QStringLiteral("/preferences.ini"); }

    QTemporaryDir m_folder;
};

TEST_F(CourseModelTest, SheetMusicSwitchIsReadAtCreationAndStoredOnToggle)
{
    {
        Preferences preferences(preferencesPath());
        CourseModel courses(&preferences);
        EXPECT_FALSE(courses.sheetMusicEnabled());
        EXPECT_FALSE(courses.showPerfectHits());
        int notifications = 0;
        QObject::connect(&courses, &StateModel::changed, [&]() { ++notifications; });
        courses.toggleSheetMusic();
        EXPECT_TRUE(courses.sheetMusicEnabled());
        EXPECT_EQ(notifications, 1);
        EXPECT_EQ(preferences.getBool("sheetMusicEnabled"), true);
    }
    Preferences reopened(preferencesPath());
    CourseModel courses(&reopened);
    EXPECT_TRUE(courses.sheetMusicEnabled());
    courses.toggleSheetMusic();
    EXPECT_EQ(reopened.getBool("sheetMusicEnabled"), false);
}

TEST_F(CourseModelTest, SongEndedRaisesTheFlagAndNotifies)
{
    CourseModel courses;
    int notifications = 0;
    QObject::connect(&courses, &StateModel::changed, [&]() { ++notifications; });
    courses.songEnded();
    EXPECT_TRUE(courses.hasSongEnded());
    EXPECT_EQ(notifications, 1);
}

TEST_F(CourseModelTest, AchievementsWaitForTheEndOfTrackingWithTheRunsHits)
{
    CourseModel courses;
    TrackingNotesModel notes;
    NoteHit hit;
    hit.note = 38;
    Chapter chapter;
    chapter.id = 12;
    QList<NoteHit> hits{hit};
    QFuture<void> done =
        courses.calculateAchievements(&notes, &hits, nullptr, ChapterLevel::moderate, chapter, nullptr);
    ASSERT_TRUE(notes.handler.promise);
    ASSERT_TRUE(notes.handler.givenHits.has_value());
    EXPECT_EQ(notes.handler.givenHits->size(), 1);
    EXPECT_EQ(notes.handler.givenCourses, &courses);
    EXPECT_EQ(notes.handler.givenLevel, ChapterLevel::moderate);
    EXPECT_EQ(notes.handler.givenChapter->id, 12);
    ASSERT_TRUE(flushEvents()); // all that the start handed over has run
    EXPECT_FALSE(done.isFinished());

    notes.handler.promise->addResult(QList<TrackingSessionResponse>{});
    notes.handler.promise->finish();
    EXPECT_NO_THROW(await(done));
}

TEST_F(CourseModelTest, AFailedEndOfTrackingCountsAsNoRewards)
{
    CourseModel courses;
    TrackingNotesModel notes;
    QFuture<void> done =
        courses.calculateAchievements(&notes, nullptr, nullptr, std::nullopt, std::nullopt, nullptr);
    notes.handler.promise->setException(std::make_exception_ptr(std::runtime_error("network-issue")));
    notes.handler.promise->finish();
    EXPECT_NO_THROW(await(done));
}

} // namespace
} // namespace kadenzo::test
