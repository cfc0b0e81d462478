// What the chapter level tests share: the panel on the loopback server with
// recorders for its screens, and the same on the app's drum kit model with
// a seeded kit database and the real play-along presenter.
#pragma once

#include "kit_recording_model.h"
#include "models/provider/interop_model_binding.h"
#include "song_media_fixture.h"

#include "models/play_along/play_along_presenter.h"
#include "models/state/drum_kit_model.h"
#include "models/state/notes_model.h"
#include "models/state/position_model.h"
#include "models/state/sample_model.h"
#include "models/state/user_model.h"
#include "screens/courses/chapter_level_widget.h"
#include "services/api/activity_api_service.h"
#include "services/api/api_client.h"
#include "services/database/database_handler.h"
#include "services/database/drum_kit_database_service.h"
#include "services/database/library_database_service.h"
#include "services/database/sync_database_service.h"
#include "services/database/user_database_service.h"
#include "services/storage/memory_credential_store.h"
#include "support/context_models.h"
#include "support/loopback_api.h"
#include "utils/context/app_context.h"
#include "widgets/navigation/navigator.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

namespace kadenzo::test
{

// Renders at double resolution: a 375 by 360 panel gives a 750 by 720 image. A file that cannot be
// written fails the running test without ending it.
inline void saveShot(QWidget& widget, const QString& name)
{
    // QImage::save does not create folders, so the target folder has to exist first.
    QDir().mkpath(QStringLiteral(KADENZO_SCREENSHOT_DIR));
    QImage image(widget.size() * 2, QImage::Format_ARGB32_Premultiplied);
    // Set before rendering, so that the painter scales by 2; without it the widget would cover
    // just the top left quarter of the image.
    image.setDevicePixelRatio(2);
    // A new QImage holds uninitialised pixels, and rendering leaves them as they are wherever the
    // widget paints nothing.
    image.fill(QColor(0xEF, 0xEF, 0xEF));
    widget.render(&image);
    EXPECT_TRUE(image.save(QStringLiteral(KADENZO_SCREENSHOT_DIR "/") + name + QStringLiteral(".png")));
}

// The test's models, made before the bridge so that its events reach them.
struct ChapterLevelModels
{
    ModelRegistry models;
};

// Bases are built in the order listed and before the members, so `models` exists when
// SongMediaFixture takes its address, and it is destroyed after that fixture is gone.
class ChapterLevelTest : protected ChapterLevelModels, public SongMediaFixture
{
protected:
    // The kits recorded, unless a test provides a drum kit model of its own.
    // On the fake library, or on the library at `libraryPath`.
    explicit ChapterLevelTest(bool recordKits = true, const QString& libraryPath = QString())
        : SongMediaFixture(libraryPath, &models), api(loopbackApiConfiguration(server.Url(), &credentials)),
          activity(api), navigator(new QLabel(QStringLiteral("Chapter")))
    {
        provideLoadingModels(models);
        // With false no drum kit model is registered here: the derived constructor has to provide
        // one, and kits() must not be used.
        if (recordKits)
        {
            models.provide<DrumKitModel>([] { return std::make_unique<KitRecordingModel>(); });
        }
        models.provide<SampleModel>([] { return std::make_unique<SampleModel>(); });
        // The context now points into this object, and the sender reads `interop` at the time of
        // the call, so the destructor has to clear both.
        appContext().applicationKey = &navigator;
        appContext().sender = [this] { return &interop->sender(); };
        navigator.resize(420, 760);
        navigator.show();
        // An EXPECT, since gtest's ASSERT macros return from the function in a way a constructor
        // does not allow.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&navigator));
        course.id = 20;
        course.title = QStringLiteral("Rock Basics");
        chapter.id = 7;
        chapter.courseId = 20;
        chapter.level = 3;
        chapter.bpm = 96;
        chapter.title = QStringLiteral("Steady eighths with an open hi-hat on every fourth beat of the bar");
        chapter.songTitle = QStringLiteral("Stomp");
        // The two counts differ, 3 basic and 2 moderate, so a test can tell which level's rods a
        // panel shows.
        chapter.earnedBasicTensionRods = 3;
        chapter.earnedModerateTensionRods = 2;
    }
    // The body runs before the members are destroyed, so the context lets go of the navigator and
    // the bridge while both still exist.
    ~ChapterLevelTest() override
    {
        appContext().sender = {};
        appContext().applicationKey = nullptr;
    }

    // A panel whose loads wait for `pending`, with recorders for the screens.
    ChapterLevelWidget* panel(ChapterLevel level, const Course& of)
    {
        return panel(level, of, dependencies());
    }
    // Takes `chapter` as it stands at the call, so a test changes it beforehand. The widget
    // becomes a child of the navigator's current page; the tests delete it themselves, which also
    // takes it off that page.
    ChapterLevelWidget* panel(ChapterLevel level, const Course& of,
                              ChapterLevelWidget::Dependencies dependencies)
    {
        auto* widget =
            new ChapterLevelWidget(of, chapter, level, QList<HighscoreEntryResponse>{}, models, activity,
                                   clock, std::move(dependencies), navigator.currentPage());
        widget->setGeometry(10, 10, 375, 360);
        widget->show();
        settle();
        return widget;
    }
    // The callbacks capture this fixture, so a panel holding them must not outlive it. A test may
    // replace single entries before it hands the result to panel().
    ChapterLevelWidget::Dependencies dependencies()
    {
        ChapterLevelWidget::Dependencies dependencies;
        dependencies.preferences = &preferences;
        // A load replaces `pending` with a new completer and returns that one's future. A test
        // therefore has to start the song first and complete `pending` afterwards; completing it
        // earlier would answer nobody.
        dependencies.loadSession = [this](const PlayAlongPresenter::CallingView&, PlayAlongMode mode,
                                          const Course&, const Chapter&, ChapterLevel)
        {
            loads.push_back(mode);
            pending = Completer<std::shared_ptr<PlayAlongSession>>();
            return pending.future();
        };
        dependencies.sessionScreen = [](std::shared_ptr<PlayAlongSession>) -> QWidget*
        { return new QLabel(QStringLiteral("Session")); };
        dependencies.practiceScreen = [this](std::shared_ptr<PlayAlongSession>, PracticeMode mode,
                                             const GuidedPracticeOptions&) -> QWidget*
        {
            practiceModes.push_back(mode);
            return new QLabel(QStringLiteral("Practice"));
        };
        dependencies.songStopped = [this] { ++stops; };
        // Copied at this call: a test that changes `sessionLoading` has to do so before it asks
        // for the dependencies.
        dependencies.loading = sessionLoading;
        return dependencies;
    }

    // The cast holds only when the fixture was built with `recordKits` true; the kit tests
    // register a plain DrumKitModel instead. The list is returned by reference so that a test can
    // clear it between cases.
    std::vector<int>& kits() { return static_cast<KitRecordingModel*>(models.get<DrumKitModel>())->selected; }
    SongLoadingModel& loading() { return *models.get<SongLoadingModel>(); }
    // Counts all calls the fake library has kept, so a test with several cases compares with a
    // count taken earlier.
    std::size_t callCount(const std::string& name) const
    {
        std::size_t count = 0;
        for (const FakeCall& call : fake.calls())
        {
            count += call.name == name ? 1 : 0;
        }
        return count;
    }

    // The declaration order is the build order: the client is configured with a pointer to the
    // credentials, and the activity service is built on the client.
    MemoryCredentialStore credentials;
    ApiClient api;
    ActivityApiService activity;
    // The fixture's models are the context's while it lives.
    ContextModels contextModels{models};
    Navigator navigator;
    Course course;
    Chapter chapter;
    // Belongs to the latest load; the future of an earlier one can no longer be completed through
    // it.
    Completer<std::shared_ptr<PlayAlongSession>> pending;
    // What a panel without its own loader loads sessions with (the kit tests' presenter).
    PlayAlongPresenter::Dependencies sessionLoading;
    std::vector<PlayAlongMode> loads;
    std::vector<PracticeMode> practiceModes;
    int stops = 0;
};

// The app's drum kit model on a seeded database with a verified user's row,
// the user's kit choice stored by the user service, and the session loaded
// by the play-along presenter from the loopback server.
class ChapterLevelKitTest : public ChapterLevelTest
{
protected:
    explicit ChapterLevelKitTest(const QString& libraryPath = QString())
        : ChapterLevelTest(false, libraryPath)
    {
        // The steps build on each other: the database is set up before a row goes in, the row
        // exists before the kit model can read the user, and the user model is updated last, once
        // the kits are ready.
        await(database.setupDatabase());
        await(users.insertUser({{"email", "player@example.com"}, {"verified", true}},
                               QStringLiteral("Player"), QStringLiteral("player@example.com")));
        DrumKitModel::Services services;
        services.preferences = &preferences;
        services.drumKits = &drumKits;
        services.libraries = &libraries;
        services.clock = &clock;
        services.sender = [this] { return &interop->sender(); };
        services.readUser = [this] { return users.getUserFromDatabase(); };
        // The kit model is looked up when the call comes, because it is not registered yet when
        // this callback is made.
        services.updateUserDrumKitLocally =
            [this](UserModel* user, NotesModel* notes, PositionModel* position, std::int64_t backendKitId)
        { return users.updateUserDrumKit(user, models.get<DrumKitModel>(), notes, position, backendKitId); };
        services.verifiedUser = [this] { return models.get<UserModel>()->hasVerifiedUser(); };
        QFuture<void> ready;
        // The shared pointer keeps the lambda below copyable, which a lambda owning a unique_ptr
        // is not. The model can be handed out once; a second call of the factory would give null.
        auto built = std::make_shared<std::unique_ptr<DrumKitModel>>(DrumKitModel::create(services, &ready));
        models.provide<DrumKitModel>([built] { return std::move(*built); });
        await(ready);
        await(users.updateUserModel(models.get<UserModel>(), models.get<DrumKitModel>(), nullptr));
        settle();

        // The values are given by position, so they have to stay in the order of the struct's
        // fields.
        sessionLoading = PlayAlongPresenter::Dependencies{
            &models,
            &preferences,
            interop.get(),
            [](std::int64_t, std::int64_t) { return QtFuture::makeReadyFuture(); },
            [](std::int64_t chapterId, ChapterLevel)
            {
                // The same basic difficulty, 301, comes back whatever level is asked for.
                Difficulty difficulty;
                difficulty.id = 301;
                difficulty.chapterId = chapterId;
                difficulty.difficulty = QStringLiteral("Basic");
                return QtFuture::makeReadyFuture(std::optional<Difficulty>(difficulty));
            },
            [this](QObject*, const QString& text) { toasts.append(text); },
            &clock,
            QStringLiteral(KADENZO_TEST_ASSET_DIR),
            &songs,
            nullptr,
            appContext().images,
            [](const QString& key) { return appContext().text(key); }};
        // The ids match the course and chapter set up by the base fixture, and just the basic
        // level has a MIDI route; a test that starts another level has to add its own.
        server.Route("/courses/20/chapters/7/basic/midi", answer(midi()));
        server.Route("/courses/20/chapters/7/instrumentals", answer(mp3()));
    }
    ~ChapterLevelKitTest() override
    {
        // The models outlive the database below them, as the app's do
        // until its start closes the database.
        kitModel().dropDatabaseServices();
        // `interop` belongs to a base, so it is still alive while this destructor's body runs.
        resetSongModels(*interop);
    }

    DrumKitModel& kitModel() { return *models.get<DrumKitModel>(); }

    // Waits for the song to reach the library, then answers with its stream.
    void answerWithStream()
    {
        // A failure here leaves this helper but not the test that called it, which goes on to its
        // own wait.
        ASSERT_TRUE(QTest::qWaitFor([this] { return callCount("sendMidiFile") > 0; }, 20000));
        // The order is that of a whole stream: a list's start comes before its entries, its end
        // after them, and sentAllMidi closes everything.
        post({"startSendingMidi"});
        post({"addMidiData", 0, 0.0, 0.1, 36, 100});
        post({"addMidiData", 1, 0.5, 0.1, 38, 90});
        post({"startSendingTimeSignatures"});
        post({"startSendingTempos"});
        post({"addedTimeSignature", 0.0, 4, 4});
        post({"addedTempo", 0.0, 120.0});
        post({"timeSignaturesSent"});
        post({"temposSent"});
        post({"sentAllMidi"});
    }

    // The sample lists the library was given, in order.
    std::vector<std::string> instrumentLists() const
    {
        std::vector<std::string> lists;
        for (const FakeCall& call : fake.calls())
        {
            // The check for values comes first because front() on an empty list is undefined.
            if (call.name == "loadInstruments" && !call.values.empty())
            {
                lists.push_back(call.values.front().bytes);
            }
        }
        return lists;
    }

    // Declared before the database and its services, so the folder is removed after they have been
    // destroyed.
    QTemporaryDir databaseFolder;
    MemoryCredentialStore databaseCredentials;
    DatabaseHandler database{databaseFolder.path(), preferences, databaseCredentials};
    DrumKitDatabaseService drumKits{database, preferences};
    LibraryDatabaseService libraries{database, preferences};
    SyncDatabaseService failedRequests{database};
    QStringList toasts;
    // Comes last because it is built from the members above. Its two callbacks send sounds and
    // layout through the bridge, which is how a kit change shows up in instrumentLists().
    UserDatabaseService users{{database,
                               preferences,
                               databaseCredentials,
                               libraries,
                               drumKits,
                               failedRequests,
                               {[this](const QString& sounds) { interop->sender().loadInstruments(sounds); },
                                [this](const QString& layout) { interop->sender().setupDrumKit(layout); }},
                               [] { return QtFuture::makeReadyFuture(); }}};
};

} // namespace kadenzo::test
