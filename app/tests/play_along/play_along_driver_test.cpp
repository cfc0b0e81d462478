/*
 * Plays short songs through a PlayAlongDriver on a manual clock and checks its count-ins, its
 * handling of misses and waits, how it judges played notes and how it ends a session. A test first
 * calls load(), which builds the models over the fake native library, then createDriver(), which
 * passes raw pointers to them and callbacks into the driver. After that run() moves time on one
 * millisecond at a step and copies new native calls into a timed list, while callbacks put session
 * events on a timeline. Tests compare those times with the song's beats and notes.
 */
#include "models/play_along/play_along_driver.h"

#include "models/provider/interop_model_binding.h"
#include "play_along_fixture.h"
#include "support/manual_frame_ticker.h"

#include "models/classes/guided_practice_options.h"
#include "models/database/user.h"
#include "models/enums/volume_type.h"
#include "models/state/course_model.h"
#include "models/state/duration_model.h"
#include "models/state/guided_practice_model.h"
#include "models/state/notes_model.h"
#include "models/state/playback_model.h"
#include "models/state/sensors_model.h"
#include "models/state/user_model.h"
#include "models/state/volume_model.h"
#include "services/analytics/activity_tracking_handler.h"
#include "services/analytics/analytics_controller.h"

#include <QCoreApplication>
#include <QPromise>

#include <QVariantAnimation>

#include <gtest/gtest.h>

namespace kadenzo::test
{
namespace
{

// One native call as run() saw it: value is the integer of the first argument, or 0 for a call
// without arguments, and atMs is the ticker's time in milliseconds.
struct Heard
{
    std::string name;
    long long value;
    double atMs;
};

// Ends tracking with a future the test finishes; notes the time of the call.
class HeldEndTracking : public ActivityTrackingHandler
{
public:
    explicit HeldEndTracking(std::function<void()> called) : m_called(std::move(called)) {}

    QFuture<QList<TrackingSessionResponse>> endActivityTracking(QList<NoteHit>* hits, SensorsState*,
                                                                CourseState*, std::optional<ChapterLevel>,
                                                                const std::optional<Chapter>&) override
    {
        // -1 marks a null list, which keeps it apart from an empty one, counted as 0.
        givenHits = hits ? hits->size() : -1;
        // Each call gets a fresh promise, started but not finished, so whoever waits on the future
        // keeps waiting until the test calls finish().
        promise = std::make_shared<QPromise<QList<TrackingSessionResponse>>>();
        promise->start();
        m_called();
        return promise->future();
    }

    // Needs an earlier endActivityTracking(), since promise is null until then. The result goes in
    // before finish() because a finished QPromise takes no more results.
    void finish()
    {
        promise->addResult(QList<TrackingSessionResponse>{});
        promise->finish();
    }

    qsizetype givenHits = -1;
    std::shared_ptr<QPromise<QList<TrackingSessionResponse>>> promise;

private:
    std::function<void()> m_called;
};

// A loaded session driven by the driver on a manual clock and frame ticker
// (a frame every 16 ms); the native calls land in the fake library.
class PlayAlongDriverTest : public PlayAlongFixture
{
protected:
    // notes owns the handler through its unique_ptr; tracking is a borrowed pointer to the same
    // object, good for as long as notes lives. The cast holds because notes is built with a
    // HeldEndTracking below.
    PlayAlongDriverTest() { tracking = static_cast<HeldEndTracking*>(notes.trackingHandler()); }
    // The driver must go first: events and timeline are declared after it and would otherwise be
    // destroyed before it, while its callbacks still write to them.
    ~PlayAlongDriverTest() override { driver.reset(); }

    void load(PlayAlongMode mode, const std::vector<SongNote>& notes,
              const std::vector<SongSignature>& signatures, double songLength = 30.0,
              Difficulty difficulty = {}, bool perfectHits = false)
    {
        KadenzoInterop& bridge = startReady();
        Chapter chapter;
        chapter.id = 7;
        model = std::make_unique<PlayAlongModel>(perfectHits, nullptr, chapter, Course{}, difficulty, false,
                                                 mode, &bridge.sender(), &clock, &analytics);
        // Only the session model is bound to the bridge. The duration and playback models get no
        // reports through it, so tests call their timeUpdated() by hand.
        setSongModels(bridge, model.get(), nullptr, nullptr);
        // One tempo of 120 beats a minute for the whole song: a quarter note lasts 500 ms, so a
        // 4/4 count-in takes 2000 ms. That is the 2000 in many of the run() calls below.
        postSong(notes, signatures, {{0.0, 120.0}});
        duration = std::make_unique<DurationModel>(mode, &bridge.sender(), &clock);
        playback = std::make_unique<PlaybackModel>(mode, &preferences, &bridge.sender(), &clock);
        volume = std::make_unique<VolumeModel>(preferences, bridge.sender(), clock);
        // With a length of 0 no report is given, which leaves the duration model as it is before
        // the library has told it the song's length.
        if (songLength > 0.0)
        {
            duration->timeUpdated({0.0, songLength, 0.0, 0.0}, nullptr, nullptr, nullptr, nullptr, nullptr);
        }
        // Skips the native calls made while loading, so heard holds just what came after this
        // point.
        m_seen = fake.calls().size();
    }

    // Call after load(), whose models the context points to. A later load() replaces those models,
    // so the driver has to be reset before it.
    void createDriver()
    {
        PlayAlongDriver::Context context;
        context.session = {model.get(), duration.get(), playback.get()};
        context.notes = &notes;
        context.sensors = &sensors;
        context.volume = volume.get();
        context.course = &course;
        context.user = &user;
        context.preferences = &preferences;
        context.sender = &interop->sender();
        context.clock = &clock;
        context.analytics = &analytics;
        context.ticker = &ticker;
        // Copied here, so a test sets sheetMusic before createDriver(). viewShown, by contrast, is
        // read through the callback each time and can change later.
        context.sheetMusic = sheetMusic;
        context.isShown = [this]() { return viewShown; };
        context.refresh = [this]() { ++refreshes; };
        context.closeScreen = [this]() { note(QStringLiteral("close")); };
        context.showCreateAccount = [this](std::function<void()> closed)
        {
            note(QStringLiteral("createAccount"));
            // The user changes before closed() runs, so whatever the driver does next already
            // finds the signed-up account. Otherwise the user stays a guest.
            if (signsUpOnAccountScreen)
            {
                user.setUser(verifiedUser());
            }
            closed();
        };
        driver = std::make_unique<PlayAlongDriver>(context);
    }

    static User verifiedUser()
    {
        User u;
        u.verified = 1;
        return u;
    }

    // Steps the ticker, noting each new native call with the time it came.
    void run(int ms)
    {
        // Single steps give each call a time exact to the millisecond; one big step would stamp
        // all the calls within it with the same end time.
        for (int i = 0; i < ms; ++i)
        {
            // What was handed over by then arrives before the next
            // millisecond, as the app's event loop runs between frames.
            QCoreApplication::sendPostedEvents();
            ticker.advance(1);
            const auto& calls = fake.calls();
            // m_seen carries over between runs, so no call is copied twice. A call made between
            // two runs is picked up in the first step of the next one and gets that step's time.
            for (; m_seen < calls.size(); ++m_seen)
            {
                const FakeCall& call = calls[m_seen];
                const long long value = call.values.empty() ? 0 : call.values.front().integer;
                heard.push_back({call.name, value, ticker.nowMs()});
            }
        }
    }

    // Notes an event of the session's end with the time it came.
    void note(const QString& event)
    {
        // events answers whether something has happened yet; timeline holds the same entries with
        // their times.
        events.append(event);
        timeline.push_back({event, ticker.nowMs()});
    }

    std::vector<Heard> heardOf(const std::string& name) const
    {
        std::vector<Heard> result;
        for (const Heard& h : heard)
        {
            if (h.name == name)
            {
                result.push_back(h);
            }
        }
        return result;
    }

    std::unique_ptr<DurationModel> duration;
    std::unique_ptr<PlaybackModel> playback;
    std::unique_ptr<VolumeModel> volume;
    HeldEndTracking* tracking = nullptr;
    // The handler's callback uses events and timeline, which are declared further down. That works
    // because it runs only when tracking is ended, after the whole fixture is built.
    NotesModel notes{std::make_unique<HeldEndTracking>([this]() { note(QStringLiteral("tracking")); })};
    SensorsModel sensors;
    CourseModel course;
    UserModel user;
    ManualFrameTicker ticker{clock};
    std::unique_ptr<PlayAlongDriver> driver;
    bool sheetMusic = false;
    bool viewShown = true;
    bool signsUpOnAccountScreen = true;
    int refreshes = 0;
    QStringList events;
    std::vector<std::pair<QString, double>> timeline;
    std::vector<Heard> heard;

private:
    // Index into the fake library's calls of the first one not yet copied to heard.
    std::size_t m_seen = 0;
};

// A time signature and the song time in seconds from which it holds.
struct Signature
{
    double time;
    int numerator;
    int denominator;
};

// The signatures of a song with the number of clicks expected and the milliseconds between them at
// 120 beats a minute.
struct CountInCase
{
    const char* name;
    std::vector<Signature> signatures;
    int beats;
    int intervalMs;
};

class CountInTable : public PlayAlongDriverTest, public testing::WithParamInterface<CountInCase>
{
};

TEST_P(CountInTable, ClicksThenTheSongOneBeatAfterTheLast)
{
    const CountInCase& c = GetParam();
    std::vector<SongSignature> signatures;
    for (const Signature& s : c.signatures)
    {
        signatures.push_back({s.time, s.numerator, s.denominator});
    }
    load(PlayAlongMode::performance, {{0, 1.0, 0.1, 38, 100}}, signatures);
    createDriver();
    // Covers the count-in, one more interval and 100 ms to spare. For 6/8 that is 2 x 750 + 750 +
    // 100 = 2350 ms, while the song is due at about 1500 ms, so a click too many would be heard as
    // well.
    run(c.beats * c.intervalMs + c.intervalMs + 100);

    const std::vector<Heard> clicks = heardOf("playNote");
    ASSERT_EQ(int(clicks.size()), c.beats);
    const double first = clicks.front().atMs;
    // Frames are 16 ms apart and run() steps by 1 ms, which gives the limit of 17.
    EXPECT_LE(first, 17.0) << "the first click on the first frame";
    for (int i = 0; i < c.beats; ++i)
    {
        SCOPED_TRACE(i);
        // The opening beat has its own sound number, so a count-in that began on a later beat
        // would fail here.
        EXPECT_EQ(clicks[i].value, i == 0 ? 76 : 75);
        if (i > 0)
        {
            // Each beat comes on the first frame at or after its time.
            EXPECT_GE(clicks[i].atMs - clicks[i - 1].atMs, c.intervalMs);
            EXPECT_LE(clicks[i].atMs - clicks[i - 1].atMs, c.intervalMs + 16);
        }
    }
    const std::vector<Heard> song = heardOf("playSong");
    ASSERT_EQ(song.size(), 1u);
    EXPECT_GE(song.front().atMs - clicks.back().atMs, c.intervalMs);
    EXPECT_LE(song.front().atMs - clicks.back().atMs, c.intervalMs + 16);
    EXPECT_EQ(playback->state(), PlaybackType::playing);
    EXPECT_FALSE(duration->countInBeat().has_value());
}

// At 120 an eighth lasts 250 ms. The eighth signatures click in groups of three, 750 ms apart: 6/8
// gives 2, 12/8 gives 4, and 7/8 gives 2 with the odd eighth dropped. 2/2 is counted as four
// quarters of 500 ms, and a song without a signature is counted like 4/4.
INSTANTIATE_TEST_SUITE_P(Signatures, CountInTable,
                         testing::Values(CountInCase{"four_four", {{0.0, 4, 4}}, 4, 500},
                                         CountInCase{"three_four", {{0.0, 3, 4}}, 3, 500},
                                         CountInCase{"two_two", {{0.0, 2, 2}}, 4, 500},
                                         CountInCase{"six_eight", {{0.0, 6, 8}}, 2, 750},
                                         CountInCase{"twelve_eight", {{0.0, 12, 8}}, 4, 750},
                                         CountInCase{"seven_eight", {{0.0, 7, 8}}, 2, 750},
                                         CountInCase{"none", {}, 4, 500}),
                         [](const testing::TestParamInfo<CountInCase>& info)
                         { return std::string(info.param.name); });

TEST_F(PlayAlongDriverTest, CountInBeatNumbersShowOnTheClock)
{
    load(PlayAlongMode::performance, {{0, 1.0, 0.1, 38, 100}}, {{0.0, 6, 8}});
    createDriver();
    run(2);
    EXPECT_EQ(duration->countInBeat(), 0);
    EXPECT_EQ(duration->countInBeats(), 2);
    EXPECT_EQ(duration->countInDenominator(), 8);
    EXPECT_LT(driver->shownTime(), 0.0) << "the song time runs up to 0 during the count-in";
    // Brings the time to 762 ms, past the second 6/8 beat at 750 ms but well before the count-in
    // ends at 1500 ms. Beats are numbered from 0, so the second one is 1.
    run(760);
    EXPECT_EQ(duration->countInBeat(), 1);
}

// At 3.0 s the 3/4 that starts at 2.0 s is in force. With sheet music it sets the count-in to 3
// beats; without it the song's opening 4/4 still gives 4.
TEST_F(PlayAlongDriverTest, SheetMusicCountsInWithTheSignatureInForce)
{
    for (const bool sheet : {true, false})
    {
        SCOPED_TRACE(sheet);
        heard.clear();
        load(PlayAlongMode::performance, {{0, 1.0, 0.1, 38, 100}}, {{0.0, 4, 4}, {2.0, 3, 4}});
        // The course model is shared by both passes and can only be toggled here, so it is
        // switched just when it differs from the wanted state.
        if (course.sheetMusicEnabled() != sheet)
        {
            course.toggleSheetMusic();
        }
        duration->updateProgress(3.0);
        sheetMusic = sheet;
        createDriver();
        run(5);
        EXPECT_EQ(duration->countInBeats(), sheet ? 3 : 4);
        // The next pass replaces the models this driver points to, so it has to be gone before
        // load() runs again.
        driver.reset();
    }
}

TEST_F(PlayAlongDriverTest, PauseAfterTheFirstClickStopsTheCountInAndLeavesTheMetronomeOn)
{
    load(PlayAlongMode::performance, {{0, 1.0, 0.1, 38, 100}}, {{0.0, 4, 4}});
    // Muted beforehand to show that the count-in turns the metronome on for its clicks.
    volume->muteVolume(VolumeType::metronome, true);
    createDriver();
    run(20);
    ASSERT_EQ(heardOf("playNote").size(), 1u);
    EXPECT_FALSE(volume->isMuted(VolumeType::metronome));
    playback->pausePressed();
    EXPECT_FALSE(duration->countInBeat().has_value());
    // Longer than the whole 2000 ms count-in, so a click or song start still pending after the
    // pause would show up.
    run(3000);
    EXPECT_EQ(heardOf("playNote").size(), 1u);
    EXPECT_TRUE(heardOf("playSong").empty());
    EXPECT_FALSE(volume->isMuted(VolumeType::metronome));
    EXPECT_FALSE(ticker.isActive());
}

TEST_F(PlayAlongDriverTest, ResetDuringTheCountInStopsItAtTheNextBeatAndMutesAgain)
{
    load(PlayAlongMode::performance, {{0, 1.0, 0.1, 38, 100}}, {{0.0, 4, 4}});
    volume->muteVolume(VolumeType::metronome, true);
    createDriver();
    run(20);
    playback->reset(); // paused without a notification
    EXPECT_FALSE(volume->isMuted(VolumeType::metronome));
    // Without a notification the driver notices the reset only when the next beat is due at 500
    // ms. These 600 ms take the time to 620 ms, past that beat and its frame; the mute comes back
    // there.
    run(600);
    EXPECT_EQ(heardOf("playNote").size(), 1u);
    EXPECT_FALSE(duration->countInBeat().has_value());
    EXPECT_TRUE(volume->isMuted(VolumeType::metronome));
    EXPECT_TRUE(heardOf("playSong").empty());
}

TEST_F(PlayAlongDriverTest, FreePracticeRecordsAMissAndPlaysOn)
{
    load(PlayAlongMode::practice, {{0, 1.0, 0.1, 38, 100}, {1, 5.0, 0.1, 36, 100}}, {{0.0, 4, 4}});
    createDriver();
    // 1.4 s into the song the note at 1.0 s is long past and the one at 5.0 s is still ahead, so
    // exactly one miss is due.
    run(2000 + 1400);
    ASSERT_EQ(playback->state(), PlaybackType::playing);
    ASSERT_EQ(model->sessionHits().size(), 1);
    EXPECT_EQ(model->sessionHits().first().timingAccuracy, TimingAccuracy::missed);
    EXPECT_EQ(playback->state(), PlaybackType::playing);
}

TEST_F(PlayAlongDriverTest, BasicTutorialStopsAtAMissAndPromptsAfterHalfASecond)
{
    Difficulty basic;
    basic.difficulty = QStringLiteral("Basic");
    load(PlayAlongMode::tutorial, {{0, 1.0, 0.1, 38, 100}, {1, 5.0, 0.1, 36, 100}}, {{0.0, 4, 4}}, 30.0,
         basic);
    createDriver();
    // The song is about 0.2 s in, ahead of the note at 1.0 s, so it must still be playing.
    run(2200);
    ASSERT_EQ(playback->state(), PlaybackType::playing);
    // Steps by 1 ms to catch the moment of the stop, which the waits below are measured from. The
    // 5000 ms limit ends the loop if the song does not stop.
    while (playback->state() == PlaybackType::playing && ticker.nowMs() < 5000)
    {
        run(1);
    }
    EXPECT_TRUE(model->sessionHits().isEmpty()) << "no miss recorded";
    EXPECT_EQ(playback->state(), PlaybackType::paused);
    // The position is put back to the note's own time; the time of the frame that found the miss
    // would be later.
    EXPECT_NEAR(duration->position(), 1.0, 1e-9);
    EXPECT_EQ(model->stopCounter(), 1);
    // 490 ms after the stop the prompt must not be there yet, and 20 ms later, at 510 ms, it must:
    // the half second falls between the two checks.
    run(490);
    EXPECT_FALSE(model->isTutorialBubbleVisible() &&
                 model->tutorialBubbleType() == TutorialBubbleType::hitNow);
    run(20);
    EXPECT_TRUE(model->isTutorialBubbleVisible());
    EXPECT_EQ(model->tutorialBubbleType(), TutorialBubbleType::hitNow);
}

// What kind of user finishes the tutorial and the events that must follow, in order.
struct TutorialEndCase
{
    const char* name;
    bool verified;
    bool signsUp; // on the account screen a guest is shown
    // Each event with its time after the first one ("ob_tutorial_finished",
    // which comes 300 ms after the last note was answered).
    std::vector<std::pair<QString, double>> expected;
};

class TutorialEnd : public PlayAlongDriverTest, public testing::WithParamInterface<TutorialEndCase>
{
};

// The tracking is ended 200 ms after it was asked to end.
TEST_P(TutorialEnd, EndsInOrderWithItsWaits)
{
    const TutorialEndCase& c = GetParam();
    if (c.verified)
    {
        user.setUser(verifiedUser());
    }
    signsUpOnAccountScreen = c.signsUp;
    QList<AnalyticsParameters> finishedEvents;
    analytics.setEventObserver(
        [this, &finishedEvents](const QString& name, const AnalyticsParameters& parameters)
        {
            if (name == QStringLiteral("ob_tutorial_finished"))
            {
                finishedEvents.append(parameters);
                note(name);
            }
        });
    QObject::connect(&course, &StateModel::changed,
                     [this]()
                     {
                         // The course can notify again while its flag stays set; only the first
                         // time is noted, as a second entry would break the comparison with the
                         // expected list.
                         if (course.hasSongEnded() && !events.contains(QStringLiteral("songEnded")))
                         {
                             note(QStringLiteral("songEnded"));
                         }
                     });
    Difficulty basic;
    basic.difficulty = QStringLiteral("Basic");
    load(PlayAlongMode::tutorial, {{0, 1.0, 0.1, 38, 100}}, {{0.0, 4, 4}}, 30.0, basic);
    createDriver();
    // Runs through the count-in; the loop then goes on in 1 ms steps until the tutorial stops at
    // its only note.
    run(2000);
    while (playback->state() != PlaybackType::paused && ticker.nowMs() < 5000)
    {
        run(1);
    }
    ASSERT_EQ(playback->state(), PlaybackType::paused) << "the tutorial waits at its note";
    const double answered = ticker.nowMs();
    // Answers the waiting note with its own drum, 38. The end of the tutorial is timed from this
    // moment.
    notes.handleNoteOn(QStringLiteral("kit"), 9, 38, 100.0, 1.0);
    ASSERT_EQ(model->getTutorialGrade(), 1.25);
    std::optional<double> trackingAsked;
    for (int ms = 0; ms < 6000 && !events.contains(QStringLiteral("close")); ++ms)
    {
        run(1);
        if (!trackingAsked && events.contains(QStringLiteral("tracking")))
        {
            trackingAsked = ticker.nowMs();
        }
        // Time moves in whole milliseconds, so the equality is met exactly once, 200 ms after the
        // request.
        if (trackingAsked && ticker.nowMs() == *trackingAsked + 200)
        {
            tracking->finish();
        }
    }
    ASSERT_FALSE(timeline.empty());
    ASSERT_EQ(timeline.front().first, QStringLiteral("ob_tutorial_finished"));
    const double first = timeline.front().second;
    EXPECT_GE(first - answered, 300.0);
    EXPECT_LE(first - answered, 300.0 + 17.0) << "300 ms after the answer, at its frame";
    std::vector<std::pair<QString, double>> seen;
    for (const auto& [event, at] : timeline)
    {
        // Times are taken from the first event, so the expected values do not depend on which
        // frame the answer fell in. The comparison below is exact in names, order and
        // milliseconds.
        seen.emplace_back(event, at - first);
    }
    EXPECT_EQ(seen, c.expected);
    ASSERT_EQ(finishedEvents.size(), 1);
    const AnalyticsParameters& parameters = finishedEvents.front();
    ASSERT_EQ(parameters.size(), 2);
    // Cut down to whole seconds, not rounded: a first event at 3316 ms gives 3.
    EXPECT_EQ(parameters[0].second.toInt(), int(first / 1000.0)) << "seconds since the session began";
    EXPECT_EQ(parameters[1].second.toInt(), 1) << "stops";
    // A guest who stays a guest ends without tracking, so there are no hits to check in that case.
    if (events.contains(QStringLiteral("tracking")))
    {
        EXPECT_EQ(tracking->givenHits, 1) << "the run's hits go to the tracking";
    }
    // Reset before the close: the song paused, the clock at the start.
    EXPECT_EQ(playback->state(), PlaybackType::paused);
    EXPECT_EQ(duration->position(), 0.0);
    EXPECT_FALSE(heardOf("pauseSong").empty());
}

// Each user gets 1000 ms before the next step. Tracking asked for at 1000 ms is finished by the
// test at 1200 ms, and the song ends and the screen closes 3000 ms later, at 4200 ms. The guest
// who does not sign up has no tracking to wait for and closes at 1000 ms.
INSTANTIATE_TEST_SUITE_P(PlayAlongDriverTest, TutorialEnd,
                         testing::Values(TutorialEndCase{"VerifiedUser",
                                                         true,
                                                         false,
                                                         {{QStringLiteral("ob_tutorial_finished"), 0.0},
                                                          {QStringLiteral("tracking"), 1000.0},
                                                          {QStringLiteral("songEnded"), 4200.0},
                                                          {QStringLiteral("close"), 4200.0}}},
                                         TutorialEndCase{"GuestWhoSignsUp",
                                                         false,
                                                         true,
                                                         {{QStringLiteral("ob_tutorial_finished"), 0.0},
                                                          {QStringLiteral("createAccount"), 1000.0},
                                                          {QStringLiteral("tracking"), 1000.0},
                                                          {QStringLiteral("songEnded"), 4200.0},
                                                          {QStringLiteral("close"), 4200.0}}},
                                         TutorialEndCase{"GuestWhoStaysAGuest",
                                                         false,
                                                         false,
                                                         {{QStringLiteral("ob_tutorial_finished"), 0.0},
                                                          {QStringLiteral("createAccount"), 1000.0},
                                                          {QStringLiteral("songEnded"), 1000.0},
                                                          {QStringLiteral("close"), 1000.0}}}),
                         [](const testing::TestParamInfo<TutorialEndCase>& info)
                         { return std::string(info.param.name); });

TEST_F(PlayAlongDriverTest, GuidedWaitOnAChordResumesOnlyAfterBothDrums)
{
    GuidedPracticeOptions waiting;
    waiting.adaptiveTempo = false;
    waiting.autoPause = true;
    waiting.chapterTempo = 120.0;
    waiting.tempoPercentage = 1.0;
    // Notes 0 and 1 share the time 1.0 s and form the chord. The one at 3.0 s gives the song
    // something left to play after the wait.
    load(PlayAlongMode::practice, {{0, 1.0, 0.1, 36, 100}, {1, 1.0, 0.1, 38, 100}, {2, 3.0, 0.1, 38, 100}},
         {{0.0, 4, 4}});
    model->setGuidedPracticeModel(GuidedPracticeModel::createModel({ChapterLoop{101, 11, 5, 1, false, {}}},
                                                                   false, waiting, 1, 0, &clock));
    ASSERT_TRUE(model->guidedPracticeModel()->waitMode());
    // The loop is the song's first 8 s.
    duration->timeUpdated({0.0, 30.0, 0.0, 8.0}, nullptr, nullptr, nullptr, nullptr, nullptr);
    createDriver();
    run(2000);
    // The library reports the song's place every 200 ms.
    while (playback->state() != PlaybackType::paused && ticker.nowMs() < 5000)
    {
        run(1);
        // No library reports arrive by themselves here, so the driver's own shown time is sent
        // back as the report, along with the loop's bounds.
        if (int(ticker.nowMs()) % 200 == 0)
        {
            duration->timeUpdated({driver->shownTime(), 30.0, 0.0, 8.0}, nullptr, nullptr, nullptr, nullptr,
                                  nullptr);
        }
    }
    ASSERT_EQ(playback->state(), PlaybackType::paused) << "the wait stops at the chord";
    EXPECT_NEAR(duration->position(), 1.0, 1e-9);
    // The count-in has already started the song, so the check at the end compares with this number
    // and not with zero.
    const std::size_t songStarts = heardOf("playSong").size();

    notes.handleNoteOn(QStringLiteral("kit"), 9, 36, 100.0, 1.0);
    run(100);
    EXPECT_EQ(playback->state(), PlaybackType::paused) << "one drum of the chord answered";
    EXPECT_EQ(heardOf("playSong").size(), songStarts);

    notes.handleNoteOn(QStringLiteral("kit"), 9, 38, 100.0, 1.0);
    // Checked before time moves on: the answer itself resumes the song, without waiting for a
    // frame.
    EXPECT_EQ(playback->state(), PlaybackType::playing) << "both drums answered";
    // Calls reach heard only inside run(), so the new starts can be counted only after one more
    // step.
    run(1);
    // The transport's own and the resume's one more.
    EXPECT_EQ(heardOf("playSong").size(), songStarts + 2);
}

TEST_F(PlayAlongDriverTest, ANoteWhilePausedInPerformanceIsIgnored)
{
    load(PlayAlongMode::performance, {{0, 1.0, 0.1, 38, 100}}, {{0.0, 4, 4}});
    createDriver();
    // The pause falls in the count-in, 5 ms after the driver began.
    run(5);
    playback->pausePressed();
    notes.handleNoteOn(QStringLiteral("kit"), 9, 38, 100.0, 1.0);
    EXPECT_TRUE(model->sessionHits().isEmpty());
}

TEST_F(PlayAlongDriverTest, PerfectHitsSwitchPlaysEveryNoteAtVelocity100)
{
    // The notes are written with velocity 90, so the 100 expected below cannot have come from the
    // song.
    load(PlayAlongMode::performance, {{0, 1.0, 0.1, 38, 90}, {1, 1.5, 0.1, 36, 90}}, {{0.0, 4, 4}}, 30.0, {},
         true);
    std::vector<std::optional<double>> velocities;
    // Records the velocity at each notification of the notes model, or an empty value when there
    // is no current note. Two entries at the end therefore mean one notification per note.
    QObject::connect(
        &notes, &StateModel::changed,
        [&]() { velocities.push_back(notes.currentNote() ? notes.currentNote()->velocity : std::nullopt); });
    createDriver();
    // 1.7 s of song covers the notes at 1.0 and 1.5 s.
    run(2000 + 1700);
    ASSERT_EQ(model->sessionHits().size(), 2);
    for (const NoteHit& hit : model->sessionHits())
    {
        EXPECT_EQ(hit.timingAccuracy, TimingAccuracy::perfect);
    }
    ASSERT_EQ(velocities.size(), 2u);
    EXPECT_EQ(velocities[0], 100.0);
    EXPECT_EQ(notes.currentNote()->midiNote, 36);
}

TEST_F(PlayAlongDriverTest, ANoteIsJudgedAtItsOwnTimeBetweenFrames)
{
    load(PlayAlongMode::performance, {{0, 3.0, 0.1, 38, 100}}, {{0.0, 4, 4}});
    createDriver();
    run(2000 + 2900);
    ASSERT_EQ(playback->state(), PlaybackType::playing);
    // Just after a frame, then 16 ms on without a frame between.
    while (driver->shownTime() == driver->shownTimeNow())
    {
        run(1);
    }
    const double frameShown = driver->shownTime();
    const double sinceFrame = driver->shownTimeNow() - frameShown;
    // Fills up to 15 ms after the frame: with 1 ms already gone it runs 14. One more would bring
    // the next frame, 16 ms after the last, and hide the difference being tested.
    run(15 - int(std::lround(sinceFrame * 1000.0)));
    ASSERT_EQ(driver->shownTime(), frameShown) << "no frame in between";
    notes.handleNoteOn(QStringLiteral("kit"), 9, 38, 100.0, 3.0);
    ASSERT_EQ(model->sessionHits().size(), 1);
    // Judged 15 ms of song time after the frame's shown time (less the
    // latency compensation).
    EXPECT_NEAR(model->sessionHits().first().timestamp + model->latencyDelay() - frameShown, 0.015, 0.0011);
}

TEST_F(PlayAlongDriverTest, ADeviceChangeDoesNotJudgeTheCurrentNoteAgain)
{
    load(PlayAlongMode::performance, {{0, 3.0, 0.1, 38, 100}, {1, 3.5, 0.1, 38, 100}}, {{0.0, 4, 4}});
    createDriver();
    // Brings the song to the first note's time, where the hit below answers it.
    run(2000 + 3000);
    ASSERT_EQ(playback->state(), PlaybackType::playing);
    notes.handleNoteOn(QStringLiteral("kit"), 9, 38, 100.0, 3.0);
    ASSERT_EQ(model->sessionHits().size(), 1);
    // The notes model notifies for each device list with the played note
    // still current: a second set connecting, then the sticks leaving.
    for (const QStringList& devices :
         {QStringList{QStringLiteral("kit"), QStringLiteral("VX2")}, QStringList{QStringLiteral("kit")}})
    {
        run(40); // a later frame: the same frame's guard does not hide it
        notes.updateDevices(devices);
        // Without a current note there would be nothing to judge twice, and the check after this
        // would prove nothing.
        ASSERT_NE(notes.currentNote(), nullptr);
        EXPECT_EQ(model->sessionHits().size(), 1) << devices.join(QLatin1Char(',')).toStdString();
    }
    // Two runs of 40 ms and this one make 500 ms, which takes the song from 3.0 s to the second
    // note at 3.5 s. A hit there must still count, so the guard against judging twice does not
    // swallow new notes.
    run(420);
    notes.handleNoteOn(QStringLiteral("kit"), 9, 38, 100.0, 3.5);
    EXPECT_EQ(model->sessionHits().size(), 2);
}

TEST_F(PlayAlongDriverTest, SummaryIsBuiltOncePerFinishedRun)
{
    load(PlayAlongMode::performance, {{0, 1.0, 0.1, 38, 100}, {1, 2.0, 0.1, 38, 100}}, {{0.0, 4, 4}}, 4.0);
    createDriver();
    // 1.3 s into the song the first note has been missed and the second, at 2.0 s, is still to
    // come.
    run(2000 + 1300);
    ASSERT_EQ(model->sessionHits().size(), 1);
    // A report whose position equals the song's length of 4.0 s finishes the run, which builds the
    // result.
    playback->timeUpdated({4.0, 4.0});
    ASSERT_TRUE(playback->isFinished());
    ASSERT_TRUE(model->result().has_value());
    // A copy, so it keeps the first result's hits even if the model builds another one.
    const NoteHighwaySummary first = *model->result();
    // A later notification while the flag stays set builds nothing new.
    model->addMissedNote(model->songEvents().at(1), nullptr, 2.1);
    // The miss added above would make a rebuilt summary hold one hit more, so an unchanged size
    // shows that the first one was kept.
    playback->notifyListeners();
    EXPECT_EQ(model->result()->hits.size(), first.hits.size());
}

TEST_F(PlayAlongDriverTest, BarsAreRebuiltAtTheFirstSongLength)
{
    // The length of 0.0 makes load() leave out the report, so the driver starts without knowing
    // how long the song is.
    load(PlayAlongMode::performance, {{0, 1.0, 0.1, 38, 100}}, {{0.0, 4, 4}}, 0.0);
    sheetMusic = true;
    createDriver();
    run(2);
    EXPECT_LE(model->barTimestamps().size(), 1);
    const int version = model->sheetMusicVersion();
    // The first report with a length. A 4/4 bar lasts 2 s at this tempo, so 8 s hold the four bars
    // expected below.
    duration->timeUpdated({0.1, 8.0, 0.0, 0.0}, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_GE(model->barTimestamps().size(), 4) << "2 s bars over 8 s";
    EXPECT_GT(model->sheetMusicVersion(), version) << "the notation follows the bars";
}

TEST_F(PlayAlongDriverTest, OutsidePracticeAStaleTutorialFlagDoesNotHoldTheSong)
{
    // Set before the models and the driver are made, so the flag is already there whenever one of
    // them reads the preferences.
    preferences.setBool(QStringLiteral("show_practice_tutorial"), true);
    load(PlayAlongMode::performance, {{0, 1.0, 0.1, 38, 100}}, {{0.0, 4, 4}});
    createDriver();
    run(5);
    // The count-in is under way 5 ms after the start, so the flag has not held it back.
    EXPECT_EQ(playback->state(), PlaybackType::countdown);
}

} // namespace
} // namespace kadenzo::test
