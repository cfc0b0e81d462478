// Guided practice: the decisions per pass, the session's loop set-up and
// scoring, and the song clock's advance to the next loop.
#include "play_along_fixture.h"

#include "models/classes/guided_practice_options.h"
#include "models/state/course_model.h"
#include "models/state/duration_model.h"
#include "models/state/guided_practice_model.h"
#include "models/state/playback_model.h"
#include "models/state/sensors_model.h"
#include "services/analytics/activity_tracking_handler.h"
#include "services/storage/preferences.h"

#include <QTemporaryDir>

namespace kadenzo::test
{
namespace
{

// Follows guided practice through three layers: the decisions a model takes from a pass's score,
// the session that scores passes and sets up loops, and the song clock that pauses at a wrap and
// resumes at the next loop. A pass goes from judged and missed snares to loop hits, to a score,
// and then to a tempo factor, a wait or a passed loop. A passed loop is followed by timed steps 4
// s and 4.5 s later, driven by the manual clock. Those steps look at the queue and the listeners
// when they fall due, so the order of clock moves and disconnects matters.
const ChapterLoop kVerseLoop{101, 11, 5, 1, false, {}};
const ChapterLoop kChorusLoop{102, 11, 11, 1, false, {}};
const ChapterLoop kOutroLoop{103, 11, 23, 1, false, {}};

// The chapter tempo is fixed at 120, so a factor of 0.7 means 84 bpm.
GuidedPracticeOptions options(bool adaptiveTempo, bool autoPause, double tempoPercentage = 0.7)
{
    GuidedPracticeOptions result;
    result.adaptiveTempo = adaptiveTempo;
    result.autoPause = autoPause;
    result.chapterTempo = 120.0;
    result.tempoPercentage = tempoPercentage;
    return result;
}

// ---- The decisions of one model -------------------------------------------

class GuidedDecisionsTest : public testing::Test
{
protected:
    // The last number is the starting loop position, 1 here, which rises by one when a loop is
    // removed from the queue.
    std::unique_ptr<GuidedPracticeModel> newModel(const GuidedPracticeOptions& settings)
    {
        return GuidedPracticeModel::createModel({kVerseLoop, kChorusLoop}, false, settings, 3, 1, &clock);
    }

    ManualClock clock;
};

TEST_F(GuidedDecisionsTest, PassesByOptions)
{
    struct Case
    {
        const char* name;
        GuidedPracticeOptions settings;
        // Must stay false for models without auto pause, which do not start waiting, and for the
        // case that examines the initial wait itself.
        bool leaveInitialWait; // a first fair pass ends the wait mode auto pause starts in
        std::vector<double> scores;
        std::vector<double> factors; // after each pass
        std::vector<bool> passed;    // after each pass
        std::vector<bool> waiting;   // after each pass
    };
    // Scores of 0.75 and up are good, below 0.4 poor. With adaptive tempo a good pass adds 0.1 to
    // the factor, and the loop passes on a good pass already played at 1.0, hence four passes from
    // 0.7. With a fixed tempo the first good pass is enough: 0.74 fails and 0.75 passes. A pass
    // that ends a wait is not rewarded, so 0.9 leaves the factor at 0.7.
    const Case cases[] = {
        {"adaptive: three raises, then passed",
         options(true, true),
         true,
         {0.8, 0.8, 0.8, 0.8},
         {0.8, 0.9, 1.0, 1.0},
         {false, false, false, true},
         {false, false, false, false}},
        {"fixed 0.85: the first good pass passes",
         options(false, true, 0.85),
         true,
         {0.74, 0.75},
         {0.85, 0.85},
         {false, true},
         {false, false}},
        {"auto pause: one poor pass waits, the next fair one ends it without a raise",
         options(true, true),
         true,
         {0.39, 0.9, 0.8},
         {0.7, 0.7, 0.8},
         {false, false, false},
         {true, false, false}},
        {"no auto pause: never waits",
         options(true, false),
         false,
         {0.1, 0.0, 0.3},
         {0.7, 0.7, 0.7},
         {false, false, false},
         {false, false, false}},
        {"waiting: only 0.4 or more ends it",
         options(true, true),
         false,
         {0.2, 0.39, 0.4},
         {0.7, 0.7, 0.7},
         {false, false, false},
         {true, true, false}},
    };
    for (const Case& c : cases)
    {
        auto model = newModel(c.settings);
        EXPECT_EQ(model->waitMode(), c.settings.autoPause) << c.name;
        if (c.leaveInitialWait)
        {
            // 0.5 is enough to end the wait and does not raise the factor, so the case's first
            // score still meets the starting tempo.
            model->onLoopComplete(0.5);
            ASSERT_FALSE(model->waitMode()) << c.name;
        }
        for (std::size_t i = 0; i < c.scores.size(); ++i)
        {
            model->onLoopComplete(c.scores[i]);
            EXPECT_DOUBLE_EQ(model->tempoFactor(), c.factors[i]) << c.name << " pass " << i;
            EXPECT_EQ(model->loopPassed(), c.passed[i]) << c.name << " pass " << i;
            EXPECT_EQ(model->waitMode(), c.waiting[i]) << c.name << " pass " << i;
        }
    }
}

TEST_F(GuidedDecisionsTest, StartsWaitingWithAutoPauseAndResetsForTheNextLoop)
{
    auto model = newModel(options(true, true));
    EXPECT_TRUE(model->waitMode());
    EXPECT_DOUBLE_EQ(model->startTempoFactor(), 0.7);
    EXPECT_DOUBLE_EQ(newModel(options(false, false, 0.85))->tempoFactor(), 0.85);
    // The first score just ends the initial wait, the next three raise the factor to 1.0 and the
    // last one passes the loop.
    for (const double score : {0.5, 0.8, 0.8, 0.8, 0.8})
    {
        model->onLoopComplete(score);
    }
    ASSERT_TRUE(model->loopPassed());
    model->setLoopPassed(false);
    model->setAdvancing(true);
    model->onLoopComplete(1.0); // no pass is recorded while advancing
    EXPECT_FALSE(model->loopPassed());

    // Reset restores the wait and the starting factor but leaves the queue alone; dropping the
    // finished loop is the separate call below.
    model->reset();
    EXPECT_FALSE(model->advancing());
    EXPECT_TRUE(model->waitMode());
    EXPECT_DOUBLE_EQ(model->tempoFactor(), 0.7);
    model->removeSection();
    EXPECT_EQ(model->loops().size(), 1);
    EXPECT_EQ(model->loops().constFirst().id, kChorusLoop.id);
    EXPECT_EQ(model->loopPosition(), 2);
}

// Without auto pause there is no initial wait, so the first good pass raises the tempo and shows
// the notice. The notice is gone at exactly 3000 ms.
TEST_F(GuidedDecisionsTest, TempoNoticeLastsThreeSeconds)
{
    auto model = newModel(options(true, false));
    model->onLoopComplete(0.9);
    // Compared exactly: adding 0.1 to 0.7 in doubles gives 0.7999999999999999, which would not
    // equal 0.8.
    EXPECT_EQ(model->tempoNotice(), 0.8);
    clock.advance(2999);
    EXPECT_EQ(model->tempoNotice(), 0.8);
    clock.advance(1);
    EXPECT_FALSE(model->tempoNotice());
}

// The chapter tempo comes from the argument, while the other three settings come from the
// preferences, each with its own default.
TEST(GuidedPracticeOptionsTest, LoadsStoredSettingsWithDefaults)
{
    QTemporaryDir folder;
    Preferences preferences(folder.filePath(QStringLiteral("preferences.ini")));
    GuidedPracticeOptions loaded = GuidedPracticeOptions::loadOptions(preferences, 96.0);
    EXPECT_TRUE(loaded.adaptiveTempo);
    EXPECT_TRUE(loaded.autoPause);
    EXPECT_DOUBLE_EQ(loaded.chapterTempo, 96.0);
    EXPECT_DOUBLE_EQ(loaded.tempoPercentage, 0.7);

    preferences.setBool(QStringLiteral("adaptiveTempo"), false);
    preferences.setBool(QStringLiteral("autoPause"), false);
    preferences.setDouble(QStringLiteral("tempoPercentage"), 0.85);
    loaded = GuidedPracticeOptions::loadOptions(preferences, 96.0);
    EXPECT_FALSE(loaded.adaptiveTempo);
    EXPECT_FALSE(loaded.autoPause);
    EXPECT_DOUBLE_EQ(loaded.tempoPercentage, 0.85);

    // This text could be parsed as a valid double, and a NaN factor would spread into every tempo
    // computed from it, so the default must be used instead.
    preferences.setString(QStringLiteral("tempoPercentage"), QStringLiteral("nan"));
    EXPECT_DOUBLE_EQ(GuidedPracticeOptions::loadOptions(preferences, 96.0).tempoPercentage, 0.7);
}

// ---- The session and the song clock ---------------------------------------

class GuidedSessionTest : public PlayAlongFixture
{
protected:
    // A practice session of three 8 s loops (verse, chorus, outro) with a
    // snare on every second of each, at 120 bpm; the chapter's tempo is 120.
    void startGuided(const GuidedPracticeOptions& settings, QList<ChapterLoop> loops)
    {
        startSession(PlayAlongMode::practice);
        // The three section markers, 8 s each, carry the note numbers that the loops refer to: 5,
        // 11 and 23.
        std::vector<SongNote> notes{{0, 0.0, 8.0, 5, 1}, {1, 8.0, 8.0, 11, 1}, {2, 16.0, 8.0, 23, 1}};
        int index = 3;
        for (int second = 1; second < 24; ++second)
        {
            // No snare on a loop's first instant, which leaves seven per loop: seconds 1 to 7, 9
            // to 15 and 17 to 23.
            if (second % 8 != 0)
            {
                notes.push_back({index++, double(second), 0.1, 38, 90});
            }
        }
        postSong(notes, {{0.0, 4, 4}}, {{0.0, 120.0}});
        // Needs the time signature and tempo posted just before.
        model->createBarTimestamps(24.0);
        model->setGuidedPracticeModel(
            GuidedPracticeModel::createModel(std::move(loops), false, settings, 3, 0, &clock));
        duration = std::make_unique<DurationModel>(PlayAlongMode::practice, &interop->sender(), &clock);
        playback =
            std::make_unique<PlaybackModel>(PlayAlongMode::practice, nullptr, &interop->sender(), &clock);
        // More than a counter: the resume after a passed loop happens only while something listens
        // to the song clock.
        QObject::connect(duration.get(), &StateModel::changed, [this]() { ++durationNotifications; });
        guided = model->guidedPracticeModel();
    }

    // Plays the snares of the loop from `start`: `perfect` of them on time,
    // `late` 80 ms late; the others pass unplayed and are recorded missed.
    void playPass(double start, int perfect, int late)
    {
        // Clears the way for the same snares to be judged again in a new pass. The loop below
        // takes seven snares, so perfect and late together must not exceed 7.
        model->resetNotes(start);
        for (int i = 0; i < 7; ++i)
        {
            const double due = start + 1.0 + i;
            if (i < perfect)
            {
                judge(due, due);
            }
            else if (i < perfect + late)
            {
                judge(due + 0.08, due);
            }
            // The driver's miss scan of a frame half a second later.
            for (const Midi& passed : model->checkIfNoteMissed(true, due + 0.5))
            {
                model->addMissedNote(passed, nullptr, due + 0.5);
            }
        }
    }

    void judge(double position, double frame)
    {
        // A constant velocity of 100 keeps the strokes even, so that timing is what varies between
        // passes.
        model->checkIfNoteHit(Note{"kit", 38, 100.0, position}, nullptr, false, false, position, frame,
                              false);
    }

    // Stands in for the library's position report: position, song length, then the current
    // section's start and length.
    void report(double position, double sectionStart)
    {
        duration->timeUpdated({position, 24.0, sectionStart, 8.0}, tracking.get(), model.get(),
                              playback.get(), &sensors, &courses);
    }

    // The factors sent to the player so far, oldest first, so back() is the speed now in force.
    std::vector<double> speeds() const
    {
        std::vector<double> result;
        for (const FakeCall& call : nativeCalls("setPlaybackSpeed"))
        {
            result.push_back(call.values.at(0).real);
        }
        return result;
    }

    std::unique_ptr<DurationModel> duration;
    std::unique_ptr<PlaybackModel> playback;
    // A plain pointer to the model the session holds; fetch it again after giving the session
    // another one.
    GuidedPracticeModel* guided = nullptr;
    int durationNotifications = 0;
    SensorsModel sensors;
    CourseModel courses;
    // Filled by the tracker's callback, so it is declared before the tracker and outlives it.
    std::vector<std::int64_t> completedLoops;
    std::unique_ptr<ActivityTrackingHandler> tracking =
        std::make_unique<ActivityTrackingHandler>(ActivityTrackingHandler::Dependencies{
            nullptr, {}, {}, [this](std::int64_t id) { completedLoops.push_back(id); }, {}, &clock});
};

TEST_F(GuidedSessionTest, SetupLoopSelectsTheFirstQueuedLoopAtItsTempo)
{
    startGuided(options(true, true), {kChorusLoop, kOutroLoop});
    model->setupLoop(true, false);
    ASSERT_TRUE(model->selectedSection());
    EXPECT_EQ(model->selectedSection()->note, 11);
    // The chorus starts at 8 s and lasts 8 s.
    EXPECT_EQ(nativeCalls("setSongSection").back().values,
              (std::vector<FakeValue>{realValue(8.0), realValue(8.0)}));
    // The chapter's tempo first, whose own set-up applies the factor; then
    // the factor once more.
    const std::vector<double> sent = speeds();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_DOUBLE_EQ(sent[0], 0.7);
    EXPECT_DOUBLE_EQ(sent[1], 0.7);
    // 0.7 of the chapter's 120 bpm.
    EXPECT_DOUBLE_EQ(model->userTempo(), 84.0);

    // A loop whose marker the song lacks selects nothing.
    model->setGuidedPracticeModel(GuidedPracticeModel::createModel({ChapterLoop{9, 11, 14, 3, false, {}}},
                                                                   true, options(true, true), 1, 0, &clock));
    model->changeMidiSection(*model->selectedSection()); // clears the selection
    model->setupLoop(true, false);
    EXPECT_FALSE(model->selectedSection());
}

TEST_F(GuidedSessionTest, LoopScoreCountsEveryRecordedHit)
{
    struct Case
    {
        int perfect;
        int late;
        double factor; // after the pass
        bool waitMode; // after the pass
    };
    // 7 snares per pass: 6 perfect + 1 missed = 0.857; 5 perfect, 1 late,
    // 1 missed = 0.714; 2 perfect + 5 missed = 0.286 (poor).
    const Case cases[] = {{6, 0, 0.8, false}, {5, 1, 0.7, false}, {2, 0, 0.7, true}};
    startGuided(options(true, true), {kVerseLoop});
    for (const Case& c : cases)
    {
        // A new model per case starts again at 0.7 with an empty history, so no case inherits a
        // raised tempo or a wait.
        model->setGuidedPracticeModel(GuidedPracticeModel::createModel({kVerseLoop, kChorusLoop}, false,
                                                                       options(true, true), 3, 0, &clock));
        guided = model->guidedPracticeModel();
        model->setupLoop(true, false);
        // Otherwise the case's own pass would merely end the wait, and 0.857 would not raise the
        // tempo.
        guided->onLoopComplete(0.5); // leave the initial wait mode
        playPass(0.0, c.perfect, c.late);
        // Missed snares are recorded as well, so a pass has seven entries however few were played;
        // that makes 7 the divisor of the score.
        ASSERT_EQ(model->loopHits().size(), 7) << c.perfect;
        // Scores the pass, empties the loop hits for the next one and sends the resulting factor
        // to the player. A late hit earns nothing: 5 of 7 is 0.714, which neither raises the tempo
        // nor starts a wait.
        model->onLoopComplete();
        EXPECT_TRUE(model->loopHits().isEmpty());
        EXPECT_DOUBLE_EQ(guided->tempoFactor(), c.factor) << c.perfect;
        EXPECT_EQ(guided->waitMode(), c.waitMode) << c.perfect;
        EXPECT_DOUBLE_EQ(speeds().back(), c.factor) << c.perfect;
        EXPECT_FALSE(guided->loopPassed());
    }
    // Without guided practice a wrap scores nothing and keeps the loop hits.
    model->setGuidedPracticeModel(nullptr);
    playPass(0.0, 7, 0);
    model->onLoopComplete();
    EXPECT_EQ(model->loopHits().size(), 7);
}

TEST_F(GuidedSessionTest, PassedLoopFinishesOrMovesOnInTwoSteps)
{
    startGuided(options(false, false, 0.85), {kVerseLoop, kChorusLoop});
    model->setupLoop(true, false);
    playPass(0.0, 7, 0);
    model->onLoopComplete();
    ASSERT_TRUE(guided->loopPassed());
    const int before = notifications;
    // The 4 s step marks the end only when the passed loop is the last in the queue; with two
    // queued it must change nothing and stay silent.
    clock.advance(4000);
    EXPECT_FALSE(guided->finished()); // two loops queued
    EXPECT_EQ(notifications, before);
    // No position reports are sent in this test, so the flags that the wrap would change are set
    // by hand.
    guided->setAdvancing(true); // as the song clock does at the wrap
    guided->setLoopPassed(false);
    // Now 4.5 s after the pass: the second step removes the verse, sets up the chorus at the fixed
    // factor and ends the advance.
    clock.advance(500);
    EXPECT_FALSE(guided->advancing());
    ASSERT_EQ(guided->loops().size(), 1);
    EXPECT_EQ(guided->loopPosition(), 1);
    EXPECT_EQ(model->selectedSection()->note, 11);
    EXPECT_EQ(nativeCalls("setSongSection").back().values,
              (std::vector<FakeValue>{realValue(8.0), realValue(8.0)}));
    EXPECT_DOUBLE_EQ(speeds().back(), 0.85);
    EXPECT_GT(notifications, before);

    // The last loop: finished after 4 s, notified.
    playPass(8.0, 7, 0);
    model->onLoopComplete();
    const int beforeLast = notifications;
    clock.advance(3999);
    EXPECT_FALSE(guided->finished());
    clock.advance(1);
    EXPECT_TRUE(guided->finished());
    EXPECT_EQ(notifications, beforeLast + 1);
}

TEST_F(GuidedSessionTest, NextLoopStartsAtTheStartFactorAndNotAfterTheSessionEnded)
{
    startGuided(options(true, false), {kVerseLoop, kChorusLoop});
    model->setupLoop(true, false);
    // Three passes raise the factor from 0.7 to 1.0 and the fourth, played at 1.0, passes the
    // loop.
    for (int pass = 0; pass < 4; ++pass)
    {
        playPass(0.0, 7, 0);
        model->onLoopComplete();
    }
    ASSERT_TRUE(guided->loopPassed());
    EXPECT_DOUBLE_EQ(guided->tempoFactor(), 1.0);
    // One move of the clock covers both steps. The next loop must not inherit the 1.0 that was
    // reached in this one.
    clock.advance(4500);
    EXPECT_DOUBLE_EQ(guided->tempoFactor(), 0.7);
    EXPECT_DOUBLE_EQ(speeds().back(), 0.7);

    // With nobody listening (the screen has gone) the 4.5 s step does nothing.
    playPass(8.0, 7, 0);
    for (int pass = 0; pass < 3; ++pass)
    {
        playPass(8.0, 7, 0);
        model->onLoopComplete();
    }
    ASSERT_TRUE(guided->loopPassed());
    // Done after the steps were scheduled, so the check for a listener has to happen when the step
    // falls due, not when it is set.
    QObject::disconnect(model.get(), &StateModel::changed, nullptr, nullptr);
    clock.advance(4500);
    // The chorus was the one loop left and is still queued, so the step removed nothing.
    EXPECT_EQ(guided->loops().size(), 1);
    EXPECT_TRUE(guided->finished()); // the 4 s step still marks the end
}

TEST_F(GuidedSessionTest, AdvanceAtTheWrapTracksPausesAndResumesAtTheNextLoop)
{
    startGuided(options(false, false, 1.0), {kVerseLoop, kChorusLoop, kOutroLoop});
    model->setupLoop(true, false);
    // Tracking must be running for the verse before the wrap, which completes that session and
    // opens one for the following loop.
    tracking->startLoopActivityTracking(std::nullopt, &sensors, &courses, kVerseLoop);
    playback->startPlaying();
    report(0.5, 0.0); // the first report with a section only records it
    playPass(0.0, 7, 0);
    // The position falls from 7.9 to 0.1 within the same section, which is how the clock
    // recognises a wrap. The pass has to be played before it, since the wrap is what scores the
    // loop hits.
    report(7.9, 0.0);
    report(0.1, 0.0); // the wrap

    EXPECT_FALSE(guided->loopPassed());
    EXPECT_TRUE(guided->advancing());
    // The verse's session was completed and posted with the valid hits; the
    // next loop is the second of the queue.
    EXPECT_EQ(completedLoops, std::vector<std::int64_t>{kVerseLoop.id});
    // The verse's session has gone from the list and the chorus has taken its place.
    ASSERT_EQ(tracking->sessions().size(), 1);
    EXPECT_EQ(tracking->sessions().constLast()->chapterPartLoopId, kChorusLoop.id);
    // Transport paused, then the clock moved to the verse's end and stays there.
    EXPECT_EQ(playback->state(), PlaybackType::paused);
    EXPECT_TRUE(hostMethods().contains("pausedSong"));
    EXPECT_EQ(nativeCalls("setSongPosition").back().values, std::vector<FakeValue>{realValue(8.0)});
    // The last report said 0.1, but the clock shows the next loop's start while the player is
    // paused.
    EXPECT_DOUBLE_EQ(duration->position(), 8.0);
    EXPECT_EQ(model->replayRange(), (QList<double>{8.0, 7.9}));

    // One millisecond short of the 4.5 s step nothing has resumed yet.
    clock.advance(4499);
    EXPECT_EQ(playback->state(), PlaybackType::paused);
    clock.advance(1);
    // The next loop is set up, then the count-in resumes from its start.
    EXPECT_EQ(model->selectedSection()->note, 11);
    EXPECT_EQ(playback->state(), PlaybackType::countdown);
    EXPECT_TRUE(hostMethods().contains("resumedSong"));
    // The run starts 10 ms before the chorus, so the verse's snares at 1 to 7 s lie before it and
    // cannot be reported as missed. The chorus's first snare is not due until 9.0.
    EXPECT_NEAR(model->runStartTime(), 7.99, 1e-9);
    // The library plays on from 8.0 in the chorus: no verse note is missed.
    report(8.1, 8.0);
    EXPECT_TRUE(model->checkIfNoteMissed(true, 8.2).isEmpty());
}

TEST_F(GuidedSessionTest, ResumeAfterAPassedLoopNeedsAListeningClock)
{
    startGuided(options(false, false, 1.0), {kVerseLoop, kChorusLoop});
    model->setupLoop(true, false);
    playback->startPlaying();
    report(0.5, 0.0);
    playPass(0.0, 7, 0);
    report(7.9, 0.0);
    report(0.1, 0.0);
    ASSERT_EQ(playback->state(), PlaybackType::paused);
    // Removes the listener that startGuided attached. The pause has already happened, so just the
    // resume is affected: the player stays paused and the host is not told to go on.
    QObject::disconnect(duration.get(), &StateModel::changed, nullptr, nullptr);
    clock.advance(4500);
    EXPECT_EQ(playback->state(), PlaybackType::paused);
    EXPECT_FALSE(hostMethods().contains("resumedSong"));
}

TEST_F(GuidedSessionTest, ToggleWhilePlayingSeeksToTheLoopStartThenSnaps)
{
    startGuided(options(true, true), {kChorusLoop});
    model->setupLoop(true, false);
    report(10.0, 8.0);
    report(13.5, 8.0);
    playPass(8.0, 2, 0);
    playback->startPlaying();
    // Earlier set-up may have sought already, so the seeks of the toggle are counted from here.
    const std::size_t seeksBefore = nativeCalls("setSongPosition").size();
    playback->togglePressed(duration.get(), model.get());
    // Two seeks are expected, first to the loop's start and then to the snapped position. Both are
    // 8.0 because the loop starts on a bar line (bars last 2 s).
    const auto seeks = nativeCalls("setSongPosition");
    ASSERT_EQ(seeks.size(), seeksBefore + 2);
    EXPECT_EQ(seeks[seeksBefore].values, std::vector<FakeValue>{realValue(8.0)});
    EXPECT_EQ(seeks[seeksBefore + 1].values, std::vector<FakeValue>{realValue(8.0)});
    EXPECT_TRUE(model->userPause());
    EXPECT_TRUE(model->wasRunning());
    // The pass that was broken off at 13.5 must not count towards the restarted loop.
    EXPECT_TRUE(model->sessionHits().isEmpty());
    EXPECT_TRUE(model->loopHits().isEmpty());
    EXPECT_EQ(playback->state(), PlaybackType::paused);
}

TEST_F(GuidedSessionTest, ToggleWhileWaitingForAHitPausesInsteadOfStartingAgain)
{
    startGuided(options(true, true), {kChorusLoop});
    model->setupLoop(true, false);
    // Leaves the player paused while the model is in wait mode. The toggle has to tell this pause
    // from one made by the learner, after which a press would start playing.
    playback->pausePressed(); // the wait for the learner's hit
    ASSERT_TRUE(guided->waitMode());
    // Counts the playback model's changes and hides the fixture's counter of the same name, which
    // follows the session.
    int notifications = 0;
    QObject::connect(playback.get(), &StateModel::changed, [&notifications] { ++notifications; });
    playback->togglePressed(duration.get(), model.get());
    // Paused again, with the learner's pause marked for the pause dialog;
    // no count-in starts the loop over.
    EXPECT_EQ(playback->state(), PlaybackType::paused);
    EXPECT_EQ(notifications, 1);
    EXPECT_TRUE(model->userPause());
    // Nothing was playing when the button was pressed, unlike in the previous test, where this
    // flag is true.
    EXPECT_FALSE(model->wasRunning());
    EXPECT_FALSE(hostMethods().contains("resumedSong"));
}

} // namespace
} // namespace kadenzo::test
