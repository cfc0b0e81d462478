// Loading a session: the loopback server serves the song files through the
// host's downloader, the fake library takes them and the test posts the song
// stream back as the library would.
#include "kit_recording_model.h"
#include "models/provider/interop_model_binding.h"
#include "song_media_fixture.h"

#include "models/play_along/play_along_presenter.h"
#include "models/provider/model_registry.h"
#include "models/state/animated_image_model.h"
#include "models/state/audio_model.h"
#include "models/state/course_model.h"
#include "models/state/drum_kit_model.h"
#include "models/state/duration_model.h"
#include "models/state/notes_model.h"
#include "models/state/play_along_model.h"
#include "models/state/playback_model.h"
#include "models/state/position_model.h"
#include "models/state/sensors_model.h"
#include "models/state/song_loading_model.h"
#include "models/state/user_model.h"
#include "services/analytics/activity_tracking_handler.h"
#include "services/analytics/analytics_controller.h"
#include "services/async_helpers.h"
#include "support/test_songs.h"
#include "utils/images/asset_image_service.h"

#include <QImage>

namespace kadenzo::test
{
namespace
{

// The program's assets with each frame animation a session decodes (the
// hit effects, the tension rods, the drum keys) replaced by a one-frame
// stand-in, everything else linked to the real files. A load decodes those
// 24 animations afresh in every test, which under the sanitizers was most
// of these tests' time; what they check is the loading's steps, and the
// decoding is checked on the real files in animated_image_test.cpp.
class StandInAssets
{
public:
    // Walks through the whole asset tree once and rebuilds it in a temporary folder with the same
    // relative paths, so the code under test finds each file where it expects it.
    StandInAssets()
    {
        const QDir real(QStringLiteral(KADENZO_ASSETS_DIR));
        QImage still(2, 2, QImage::Format_ARGB32_Premultiplied);
        still.fill(Qt::red);
        QDirIterator it(real.path(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
        {
            const QString source = it.next();
            const QString target = m_root.filePath(real.relativeFilePath(source));
            // Neither saving an image nor linking a file creates missing folders.
            QDir().mkpath(QFileInfo(target).path());
            const QString name = QFileInfo(source).fileName();
            // The match is on the file name alone, so it finds these animations in whichever
            // folder they lie.
            const bool animation =
                name.endsWith(QLatin1String(".webp")) &&
                (name.startsWith(QLatin1String("hit-")) || name.startsWith(QLatin1String("tension-rod-")) ||
                 name.startsWith(QLatin1String("drum-key-")));
            // Once a step has failed, m_ready stays false and the && skips the remaining files;
            // isReady() then reports it to every test.
            m_ready = m_ready && (animation ? still.save(target, "webp") : QFile::link(source, target));
        }
    }
    QString path() const { return m_root.path(); }
    bool isReady() const { return m_ready && m_root.isValid(); }

private:
    // The folder and all it contains are deleted along with this object.
    QTemporaryDir m_root;
    bool m_ready = true;
};

class PlayAlongPresenterTest : public SongMediaFixture
{
protected:
    // Built once for all tests of the suite, since walking and linking the assets for each test
    // would cost time. The tests only read from it.
    static void SetUpTestSuite() { s_assets = new StandInAssets(); }
    static void TearDownTestSuite()
    {
        delete s_assets;
        s_assets = nullptr;
    }
    // The check stands here because a fatal assertion can't be used in a constructor. If it fails,
    // the test body is not run.
    void SetUp() override { ASSERT_TRUE(s_assets->isReady()); }

    PlayAlongPresenterTest()
    {
        provideLoadingModels(models);
        // The tracking handler gets the manual clock and otherwise empty dependencies, so sessions
        // are recorded in memory where the tests can read them.
        models.provide<NotesModel>(
            [this]
            {
                return std::make_unique<NotesModel>(std::make_unique<ActivityTrackingHandler>(
                    ActivityTrackingHandler::Dependencies{nullptr, {}, {}, {}, {}, &clock}));
            });
        // Takes the place of the real kit model. selectedKits() relies on this type for its cast.
        models.provide<DrumKitModel>([] { return std::make_unique<KitRecordingModel>(); });
        loading = PlayAlongPresenter::Dependencies{
            &models,
            &preferences,
            interop.get(),
            [this](std::int64_t course, std::int64_t chapter)
            {
                // Recorded before the outcome is decided, so a failing fetch is counted too.
                fetched.push_back({course, chapter});
                // The failure is returned inside the future, not thrown from the call. fetchFails
                // is read at each call, so a test can switch it at any time.
                return fetchFails ? failedFuture<void>(std::make_exception_ptr(SongMediaError("offline")))
                                  : QtFuture::makeReadyFuture();
            },
            [this](std::int64_t, ChapterLevel)
            { return QtFuture::makeReadyFuture(difficultyRows.takeFirst()); },
            [this](QObject*, const QString& text) { toasts.append(text); },
            &clock,
            s_assets->path(),
            &songs,
            &analytics,
            &images,
            {}};
        // Writes down each value the loading model announces, in order. An absent progress is
        // stored as -1, so the end of a load shows up in the list as well.
        QObject::connect(models.get<SongLoadingModel>(), &StateModel::changed,
                         [this]()
                         {
                             const auto value = models.get<SongLoadingModel>()->progress();
                             progress.push_back(value ? *value : -1.0);
                         });
        analytics.setEventObserver([this](const QString& name, const AnalyticsParameters&)
                                   { usageEvents.append(name); });
        // The paths are built from the ids given to the chapter below, 20 and 7; a test that
        // changes either has to add routes of its own. The vocals are served in any case, but are
        // fetched only if the chapter has them.
        server.Route("/courses/20/chapters/7/basic/midi", answer(testSongFile("midi.mid")));
        server.Route("/courses/20/chapters/7/instrumentals", answer(testSongFile("instruments.mp3")));
        server.Route("/courses/20/chapters/7/vocals", answer(testSongFile("vocals.mp3")));
        chapter.id = 7;
        chapter.courseId = 20;
        chapter.level = 3;
        chapter.songTitle = QStringLiteral("Groove");
        course.id = 20;
        course.title = QStringLiteral("Jazz");
        difficulty.id = 301;
        difficulty.difficulty = QStringLiteral("Basic");
    }
    // This runs before the members are destroyed, so the library's side lets go of the song models
    // while the registry that owns them still exists.
    ~PlayAlongPresenterTest() override { resetSongModels(*interop); }

    // Begins a load and returns without waiting. The caller has to answer with the song stream,
    // make the load fail or move the clock, or the future stays open.
    QFuture<std::shared_ptr<PlayAlongSession>> startLoad(PlayAlongMode mode)
    {
        // Remembers how many MIDI files were sent before this load, so that answerWithStream()
        // doesn't take an earlier load's file for this one's.
        midiSent = calls("sendMidiFile").size();
        // Each lookup of the difficulty takes one row off this list, so it is filled again for
        // every load.
        difficultyRows = {difficulty, difficulty};
        return PlayAlongPresenter::loadSession(loading, {&view, {}, 1.0, {}}, mode, course, chapter,
                                               ChapterLevel::basic);
    }

    // Waits for the song to reach the library, then answers with its stream.
    void answerWithStream()
    {
        // Waits for the count to grow, not merely to be above zero, as the fake library keeps the
        // calls of earlier loads in the same test.
        ASSERT_TRUE(QTest::qWaitFor([this] { return calls("sendMidiFile").size() > midiSent; }, 20000));
        post({"startSendingMidi"});
        // Three events go out, on two different times. The performance test finds all three among
        // the song events but only two counted as notes.
        post({"addMidiData", 0, 0.0, 0.1, 36, 100});
        post({"addMidiData", 1, 0.5, 0.1, 38, 90});
        post({"addMidiData", 2, 0.0, 4.0, 4, 1});
        post({"startSendingTimeSignatures"});
        post({"startSendingTempos"});
        post({"addedTimeSignature", 0.0, 4, 4});
        post({"addedTempo", 0.0, 120.0});
        post({"timeSignaturesSent"});
        post({"temposSent"});
        post({"sentAllMidi"});
    }

    // The stream has to be posted between starting and awaiting: the load doesn't finish without
    // it, and the manual clock never reaches the time limit by itself.
    std::shared_ptr<PlayAlongSession> load(PlayAlongMode mode)
    {
        QFuture<std::shared_ptr<PlayAlongSession>> future = startLoad(mode);
        answerWithStream();
        return await(future);
    }

    // Returns copies in the order of the calls, taken from everything the fake has seen since the
    // test began or last cleared it.
    std::vector<FakeCall> calls(const std::string& name) const
    {
        std::vector<FakeCall> result;
        for (const FakeCall& call : fake.calls())
        {
            if (call.name == name)
            {
                result.push_back(call);
            }
        }
        return result;
    }

    // The app's calls to the host but the song's downloads.
    QStringList hostMethods()
    {
        // The base class has a method of the same name, which this one hides; without the
        // qualifier it would call itself forever.
        QStringList methods = BridgeFixture::hostMethods();
        methods.removeAll(QStringLiteral("downloadBinaryFileOnPlatform"));
        return methods;
    }

    // Only the verified number is set; the other fields keep their defaults. Calling it again
    // replaces the user.
    void signIn(std::int64_t verified)
    {
        User user;
        user.verified = verified;
        models.get<UserModel>()->setUser(user);
    }

    std::vector<int>& selectedKits()
    {
        // The cast is unchecked and holds because the constructor provides a KitRecordingModel for
        // DrumKitModel. The list is returned by reference so that tests can clear it.
        return static_cast<KitRecordingModel*>(models.get<DrumKitModel>())->selected;
    }

    ModelRegistry models;
    QObject view;
    AssetImageService images;
    PlayAlongPresenter::Dependencies loading;
    Course course;
    Chapter chapter;
    Difficulty difficulty;
    // Answers for the difficulty lookups, used up from the front. An empty optional means that the
    // chapter lacks the level. There must be a row for each lookup, since takeFirst() needs a list
    // that isn't empty.
    QList<std::optional<Difficulty>> difficultyRows;
    bool fetchFails = false;
    std::vector<std::pair<std::int64_t, std::int64_t>> fetched;
    QStringList toasts;
    QStringList usageEvents;
    // Where the started songs are reported.
    AnalyticsController analytics{{}, MeasurementSettings()};
    std::vector<double> progress; // -1: absent
    std::size_t midiSent = 0;
    static inline StandInAssets* s_assets = nullptr;
};

TEST_F(PlayAlongPresenterTest, APerformanceLoadsStepByStep)
{
    std::shared_ptr<PlayAlongSession> session = load(PlayAlongMode::performance);
    ASSERT_TRUE(session);
    // The downloads share the stretch from 0.2 to 0.8. Here there are two, the MIDI file and the
    // instruments, so each is worth 0.3 and the values run 0.2, 0.5, 0.8.
    EXPECT_EQ(progress, (std::vector<double>{0.0, 0.1, 0.2, 0.5, 0.8, 0.95, 1.0}));
    // The full bar stays until the clock moves on; within a second of manual time the progress is
    // taken away, which the observer notes as -1.
    clock.advance(1000);
    EXPECT_EQ(progress.back(), -1.0);
    EXPECT_EQ(fetched.size(), 1u); // fetched although the level was stored

    // The tracks first (no vocals: an empty buffer), then the MIDI file.
    const auto music = calls("sendMusicFiles");
    ASSERT_EQ(music.size(), 1u);
    std::vector<std::string> buffers;
    // Only the byte buffers among the arguments matter here; the others are passed over.
    for (const FakeValue& value : music[0].values)
    {
        if (value.kind == FakeValue::Kind::bytes)
        {
            buffers.push_back(value.bytes);
        }
    }
    ASSERT_EQ(buffers.size(), 2u);
    // The vocals come first and are empty, the instruments second. The call always carries both,
    // so their position tells them apart.
    EXPECT_TRUE(buffers[0].empty());
    EXPECT_TRUE(buffers[1] == testSongFile("instruments.mp3").toStdString());
    bool midiHanded = false;
    const auto midi = calls("sendMidiFile");
    for (const FakeValue& value : midi.at(0).values)
    {
        midiHanded = midiHanded || value.bytes == testSongFile("midi.mid").toStdString();
    }
    EXPECT_TRUE(midiHanded);
    std::size_t musicAt = 0;
    std::size_t midiAt = 0;
    // Finds the position of each call in the fake's full list. Both calls were found above, so
    // neither index is just the starting 0.
    for (std::size_t i = 0; i < fake.calls().size(); ++i)
    {
        musicAt = fake.calls()[i].name == "sendMusicFiles" ? i : musicAt;
        midiAt = fake.calls()[i].name == "sendMidiFile" ? i : midiAt;
    }
    EXPECT_LT(musicAt, midiAt);

    // The song came back into the session's model, which the bridge feeds.
    EXPECT_EQ(session->playAlong->songEvents().size(), 3);
    EXPECT_TRUE(session->playAlong->jazzLettering());
    EXPECT_EQ(session->playAlong->mode(), PlayAlongMode::performance);
    EXPECT_EQ(models.get<CourseModel>()->selectedLevel(), ChapterLevel::basic);
    // Exactly one call besides the downloads, and it names the mode.
    EXPECT_EQ(hostMethods(), QStringList{"startPerformanceMode"});
    EXPECT_EQ(usageEvents, QStringList{"perform_song"});
    const auto& sessions = models.get<NotesModel>()->trackingHandler()->sessions();
    ASSERT_FALSE(sessions.isEmpty());
    EXPECT_EQ(sessions.last()->kind, ActivityTracking::Kind::song);
    EXPECT_EQ(sessions.last()->playMode, TrackingPlayMode::performance);
    // 301 is the id of the difficulty row, not that of the chapter, which is 7.
    EXPECT_EQ(sessions.last()->chapterPartId, 301);
    EXPECT_EQ(sessions.last()->totalNotes, 2);

    // The bridge's time reports reach the session's clock.
    post({"musicTimeUpdated", 1.5, 8.0, 0.0, 0.0});
    // The second number of the report is the song's length; the first is the position.
    EXPECT_EQ(session->duration->duration(), 8.0);

    // The reward animations that the summary may play are decoded too.
    const AnimatedImageModel* animations = models.get<AnimatedImageModel>();
    // The session is handed over without waiting for these, so they may still be decoding when
    // load() returns.
    EXPECT_TRUE(QTest::qWaitFor([&] { return animations->drumKeyAnimations().size() == 3; }, 20000));
    EXPECT_EQ(animations->highwayRodAnimations().size(), 4);
}

TEST_F(PlayAlongPresenterTest, VocalsMakeThreeDownloads)
{
    // The only difference from the plain performance; the route for the vocals is already there.
    chapter.hasVocals = 1;
    ASSERT_TRUE(load(PlayAlongMode::performance));
    ASSERT_EQ(progress.size(), 8u);
    // Three downloads now share the 0.6 between 0.2 and 0.8, so each adds 0.2 and there is one
    // value more than without vocals.
    const std::vector<double> expected{0.0, 0.1, 0.2, 0.4, 0.6, 0.8, 0.95, 1.0};
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        // The steps are sums of fractions that a double can't hold exactly, so they are compared
        // with a small margin.
        EXPECT_NEAR(progress[i], expected[i], 1e-9) << i;
    }
    bool vocalsHanded = false;
    const auto music = calls("sendMusicFiles");
    for (const FakeValue& value : music.at(0).values)
    {
        vocalsHanded = vocalsHanded || value.bytes == testSongFile("vocals.mp3").toStdString();
    }
    EXPECT_TRUE(vocalsHanded);
}

TEST_F(PlayAlongPresenterTest, KitByCourseAndUser)
{
    struct Case
    {
        std::int64_t courseId;
        std::optional<std::int64_t> verified; // none: a guest
        int kit;
        bool jazz;
    };
    // Kit 4 needs both course 20 and a verified user. A guest or an unverified user of that course
    // gets kit 0, as does a verified user of course 5. The lettering depends on the course alone.
    const Case cases[] = {{20, 1, 4, true}, {20, std::nullopt, 0, true}, {20, 0, 0, true}, {5, 1, 0, false}};
    for (const Case& c : cases)
    {
        // Only the chapter's course id changes, while course itself keeps id 20 and its title. The
        // kit and the lettering must therefore follow the chapter.
        chapter.courseId = c.courseId;
        server.Route(QStringLiteral("/courses/%1/chapters/7/basic/midi").arg(c.courseId).toUtf8(),
                     answer(testSongFile("midi.mid")));
        server.Route(QStringLiteral("/courses/%1/chapters/7/instrumentals").arg(c.courseId).toUtf8(),
                     answer(testSongFile("instruments.mp3")));
        if (c.verified)
        {
            signIn(*c.verified);
        }
        else
        {
            models.get<UserModel>()->setUser(std::nullopt);
        }
        // Each round is to be judged by its own selection, so the kits of the round before are
        // dropped.
        selectedKits().clear();
        std::shared_ptr<PlayAlongSession> session = load(PlayAlongMode::performance);
        ASSERT_TRUE(session) << c.courseId;
        EXPECT_EQ(selectedKits(), std::vector<int>{c.kit}) << c.courseId;
        EXPECT_EQ(session->playAlong->jazzLettering(), c.jazz) << c.courseId;
        // The destructor does this only once, at the end of the test; between rounds the models
        // have to be released here.
        resetSongModels(*interop);
    }
}

TEST_F(PlayAlongPresenterTest, ModesDecideTheHostCallAndTracking)
{
    // A tutorial course asked for a performance plays the tutorial.
    course.isTutorial = 1;
    std::shared_ptr<PlayAlongSession> session = load(PlayAlongMode::performance);
    ASSERT_TRUE(session);
    EXPECT_EQ(session->playAlong->mode(), PlayAlongMode::tutorial);
    EXPECT_EQ(hostMethods(), QStringList{"startPracticeMode"});
    // The performance that was asked for is recorded as a tutorial too, not only played as one.
    EXPECT_EQ(models.get<NotesModel>()->trackingHandler()->sessions().last()->playMode,
              TrackingPlayMode::tutorial);
    resetSongModels(*interop);

    // The first practice run: both preferences, no host call, no tracking.
    course.isTutorial = 0;
    // The count after the tutorial. Comparing with it shows that the first practice run added no
    // session.
    const auto tracked = models.get<NotesModel>()->trackingHandler()->sessions().size();
    // Removes the tutorial's startPracticeMode, which would otherwise look like a call from the
    // practice run.
    host.clearCalls();
    ASSERT_TRUE(load(PlayAlongMode::practice));
    // Both start out unset and are written by this load, which is what makes the next practice run
    // a later one.
    EXPECT_EQ(preferences.getBool("showed_practice_tutorial"), true);
    EXPECT_EQ(preferences.getBool("show_practice_tutorial"), true);
    EXPECT_EQ(hostMethods(), QStringList());
    EXPECT_EQ(models.get<NotesModel>()->trackingHandler()->sessions().size(), tracked);
    EXPECT_EQ(usageEvents.last(), "practice_song");
    resetSongModels(*interop);
    // Later practice runs tell the host.
    ASSERT_TRUE(load(PlayAlongMode::practice));
    // The host's calls were last cleared before the first practice run. That run added none, so
    // this single entry comes from the second.
    EXPECT_EQ(hostMethods(), QStringList{"startPracticeMode"});
}

TEST_F(PlayAlongPresenterTest, FailuresResetShowTheToastAndSendNothing)
{
    struct Case
    {
        const char* name;
        std::function<void()> arrange;
        // Whether the load got as far as choosing a kit. The chapter is fetched before that, so a
        // failed fetch leaves the kit alone.
        bool kitSwitched;
    };
    // The cases build on each other and must keep their order. The broken download remains in
    // place during the chapter fetch case, which fails before any download; the last case then
    // repairs both, so that the missing assets are the only cause left.
    const Case cases[] = {
        {"download", [this] { server.Route("/courses/20/chapters/7/instrumentals", answer("", 500)); }, true},
        {"chapter fetch", [this] { fetchFails = true; }, false},
        {"hit effect",
         [this]
         {
             fetchFails = false;
             server.Route("/courses/20/chapters/7/instrumentals", answer(testSongFile("instruments.mp3")));
             // A folder that doesn't exist, so the first hit effect can't be read.
             loading.assetsRoot = root.path() + "/no-assets";
         },
         true},
    };
    for (const Case& c : cases)
    {
        c.arrange();
        selectedKits().clear();
        progress.clear();
        toasts.clear();
        // No stream is posted here: the load fails before anything is sent to the library.
        QFuture<std::shared_ptr<PlayAlongSession>> future = startLoad(PlayAlongMode::performance);
        // A failed load ends in a null session and not in an exception, so awaiting it is enough.
        EXPECT_FALSE(await(future)) << c.name;
        EXPECT_EQ(toasts, QStringList{"startSongError"}) << c.name;
        EXPECT_EQ(progress.back(), -1.0) << c.name;
        EXPECT_EQ(selectedKits().size(), c.kitSwitched ? 1u : 0u) << c.name;
        // The fake's calls are not cleared between cases, so this covers the earlier ones too.
        EXPECT_TRUE(calls("sendMusicFiles").empty()) << c.name;
        EXPECT_TRUE(calls("sendMidiFile").empty()) << c.name;
    }
}

TEST_F(PlayAlongPresenterTest, AChapterWithoutTheLevelShowsTheToastFirst)
{
    // The load is started by hand because startLoad() would overwrite these empty rows with real
    // ones.
    difficultyRows = {std::nullopt, std::nullopt};
    QFuture<std::shared_ptr<PlayAlongSession>> future = PlayAlongPresenter::loadSession(
        loading, {&view, {}, 1.0, {}}, PlayAlongMode::performance, course, chapter, ChapterLevel::basic);
    EXPECT_FALSE(await(future));
    // The chapter was fetched once, and the level is still missing afterwards.
    EXPECT_EQ(fetched.size(), 1u);
    EXPECT_EQ(toasts, QStringList{"startSongError"});
    // The bar stops at 0.1, before any download begins, and is then removed.
    EXPECT_EQ(progress, (std::vector<double>{0.0, 0.1, -1.0}));
}

TEST_F(PlayAlongPresenterTest, NoStreamWithinThirtySecondsDetachesTheModels)
{
    QFuture<std::shared_ptr<PlayAlongSession>> future = startLoad(PlayAlongMode::performance);
    // The file must have reached the library before the clock moves, so that the load is waiting
    // for the stream and for nothing else.
    ASSERT_TRUE(QTest::qWaitFor([this] { return calls("sendMidiFile").size() > midiSent; }, 20000));
    // One millisecond short of the limit: 29999 leaves the load open, and the next step makes it
    // 30000 and ends it.
    clock.advance(29999);
    EXPECT_FALSE(future.isFinished());
    clock.advance(1);
    EXPECT_FALSE(await(future));
    EXPECT_EQ(toasts, QStringList{"startSongError"});
    EXPECT_EQ(progress.back(), -1.0);
    // A late stream reaches no model and changes nothing.
    answerWithStream();
    // The late stream is posted at once, as the file was sent long ago. The progress must not come
    // back to life.
    EXPECT_EQ(progress.back(), -1.0);
    // The host is told of a mode only when a session starts, so a load that ran out of time makes
    // no such call.
    EXPECT_EQ(hostMethods(), QStringList());
}

TEST_F(PlayAlongPresenterTest, ACallingViewThatHasGoneGetsNoToastAndTheFirstKit)
{
    // A verified user of course 20 would get kit 4, so kit 0 below can only be due to the missing
    // view.
    signIn(1);
    server.Route("/courses/20/chapters/7/instrumentals", answer("", 500));
    difficultyRows = {difficulty, difficulty};
    auto gone = std::make_unique<QObject>();
    PlayAlongPresenter::CallingView caller{gone.get(), {}, 1.0, {}};
    // The view is destroyed after the caller has been set up with it and before the load starts,
    // so the presenter has to notice that it is gone rather than use the pointer.
    gone.reset();
    QFuture<std::shared_ptr<PlayAlongSession>> future = PlayAlongPresenter::loadSession(
        loading, caller, PlayAlongMode::performance, course, chapter, ChapterLevel::basic);
    EXPECT_FALSE(await(future));
    EXPECT_TRUE(toasts.isEmpty());
    EXPECT_EQ(selectedKits(), std::vector<int>{0});

    // A hidden view gets no images either.
    server.Route("/courses/20/chapters/7/instrumentals", answer(testSongFile("instruments.mp3")));
    difficultyRows = {difficulty, difficulty};
    // startLoad() isn't used here, so the count that answerWithStream() compares with has to be
    // taken by hand.
    midiSent = calls("sendMidiFile").size();
    future =
        PlayAlongPresenter::loadSession(loading, {&view, [] { return false; }, 1.0, {}},
                                        PlayAlongMode::performance, course, chapter, ChapterLevel::basic);
    answerWithStream();
    std::shared_ptr<PlayAlongSession> session = await(future);
    ASSERT_TRUE(session);
    // Without this wait the images could be absent merely because they had not arrived yet, and
    // the two checks below would prove nothing.
    ASSERT_TRUE(poolSettled()); // every image load the session started has ended
    EXPECT_FALSE(session->playback->thumbImage());
    EXPECT_FALSE(session->playAlong->countInImages());
}

} // namespace
} // namespace kadenzo::test
