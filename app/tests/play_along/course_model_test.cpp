// The courses state that play-along sessions use.
#include "models/state/course_model.h"
#include "models/state/notes_model.h"
#include "services/analytics/activity_tracking_handler.h"
#include "services/storage/preferences.h"

#include "../support/wait.h"

#include <QPromise>
#include <QSignalSpy>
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
    // Records the arguments and returns a started but unfinished future, so a test decides when
    // and how tracking ends. Null hits leave givenHits empty, which tells "no list" apart from an
    // empty list.
    QFuture<QList<TrackingSessionResponse>>
    endActivityTracking(QList<NoteHit>* hits, SensorsState*, CourseState* courses,
                        std::optional<ChapterLevel> level, const std::optional<Chapter>& chapter) override
    {
        if (hits)
        {
            givenHits = *hits;
        }
        givenCourses = courses;
        givenLevel = level;
        givenChapter = chapter;
        // Each call gets a new promise, since a finished one cannot be used again.
        promise = std::make_shared<QPromise<QList<TrackingSessionResponse>>>();
        promise->start();
        return promise->future();
    }

    std::optional<QList<NoteHit>> givenHits;
    // Not owned; kept only to compare identity with the model under test.
    CourseState* givenCourses = nullptr;
    std::optional<ChapterLevel> givenLevel;
    std::optional<Chapter> givenChapter;
    // Held here because destroying an unfinished QPromise cancels its future, which would end the
    // wait the tests look at.
    std::shared_ptr<QPromise<QList<TrackingSessionResponse>>> promise;
};

// A notes model owning a held tracker, which the test reaches as `handler`.
class TrackingNotesModel : public NotesModel
{
public:
    // The base takes ownership of the tracker first, then the reference is bound to that same
    // object. The cast holds as long as this constructor is what supplies the tracker.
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

// The stored switch is read in the turn after creation, with one
// notification; a toggle stores it.
TEST_F(CourseModelTest, SheetMusicSwitchIsReadAfterCreationAndStoredOnToggle)
{
    struct Case
    {
        const char* name;
        std::optional<bool> stored;
    };
    for (const Case& c : {Case{"stored on", true}, Case{"stored off", false}, Case{"nothing stored", {}}})
    {
        SCOPED_TRACE(c.name);
        Preferences preferences(preferencesPath());
        // The toggle at the end of the previous case stored a value in the same file.
        preferences.clear();
        if (c.stored)
        {
            preferences.setBool("sheetMusicEnabled", *c.stored);
        }
        CourseModel courses(&preferences);
        QSignalSpy notified(&courses, &StateModel::changed);
        // Still off here even when true is stored, because the read waits for the event loop.
        EXPECT_FALSE(courses.sheetMusicEnabled());
        ASSERT_TRUE(flushEvents());
        // The notification comes even when the read leaves the switch off, as in the last two
        // cases.
        EXPECT_EQ(notified.count(), 1);
        EXPECT_EQ(courses.sheetMusicEnabled(), c.stored.value_or(false));

        // With nothing stored the switch counts as off, so the first toggle stores true.
        courses.toggleSheetMusic();
        EXPECT_EQ(notified.count(), 2);
        EXPECT_EQ(preferences.getBool("sheetMusicEnabled"), !c.stored.value_or(false));
    }
}

// A switch set before the stored one is read stands: the guide's switch-off
// is not undone, and a toggle flips the stored choice.
TEST_F(CourseModelTest, ASwitchSetBeforeTheStoredOneIsReadStands)
{
    Preferences preferences(preferencesPath());
    preferences.setBool("sheetMusicEnabled", true);
    {
        CourseModel courses(&preferences);
        // Sets the switch for this model only: the file must still hold true afterwards, which the
        // second half of the test relies on.
        courses.setSheetMusicEnabledInMemory(false);
        ASSERT_TRUE(flushEvents());
        EXPECT_FALSE(courses.sheetMusicEnabled());
        EXPECT_EQ(preferences.getBool("sheetMusicEnabled"), true);
    }
    CourseModel courses(&preferences);
    QSignalSpy notified(&courses, &StateModel::changed);
    // Toggled before the deferred read. Flipping the in-memory default of false would give true;
    // the expected false shows that the stored true was taken first.
    courses.toggleSheetMusic();
    EXPECT_FALSE(courses.sheetMusicEnabled());
    EXPECT_EQ(preferences.getBool("sheetMusicEnabled"), false);
    ASSERT_TRUE(flushEvents());
    EXPECT_FALSE(courses.sheetMusicEnabled());
    // The toggle's own notification; the pending read adds none and does not overwrite the choice.
    EXPECT_EQ(notified.count(), 1);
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

// The returned future must stay open until the tracker's future finishes, and the tracker must
// receive the run's hits, level, chapter and this very courses model.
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
    // The promise exists without running the event loop, so tracking is ended within the call
    // itself.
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

// The tracker's exception must not reach the caller: the returned future still finishes normally.
// The null hits and absent level and chapter are accepted as well.
TEST_F(CourseModelTest, AFailedEndOfTrackingCountsAsNoRewards)
{
    CourseModel courses;
    TrackingNotesModel notes;
    QFuture<void> done =
        courses.calculateAchievements(&notes, nullptr, nullptr, std::nullopt, std::nullopt, nullptr);
    notes.handler.promise->setException(std::make_exception_ptr(std::runtime_error("network-issue")));
    // An exception alone does not finish a QPromise; without this the wait would depend on the
    // promise's destruction.
    notes.handler.promise->finish();
    EXPECT_NO_THROW(await(done));
}

} // namespace
} // namespace kadenzo::test
