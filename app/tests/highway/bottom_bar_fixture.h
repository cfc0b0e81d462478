#pragma once

#include "models/provider/interop_model_binding.h"
#include "play_along_fixture.h"
#include "shared_widgets_test_support.h"

#include "models/state/course_model.h"
#include "models/state/duration_model.h"
#include "models/state/guided_practice_model.h"
#include "models/state/notes_model.h"
#include "models/state/playback_model.h"
#include "models/state/sensors_model.h"
#include "models/state/user_model.h"
#include "models/state/volume_model.h"
#include "services/analytics/activity_tracking_handler.h"
#include "services/async_helpers.h"
#include "utils/context/app_context.h"
#include "widgets/highway/highway_bottom_widget.h"
#include "widgets/navigation/navigator.h"

#include <QPushButton>

#include <memory>
#include <optional>
#include <vector>

namespace kadenzo::test
{

// A tracking handler whose ends complete when the test says so.
class PendingTracking : public ActivityTrackingHandler
{
public:
    QFuture<QList<TrackingSessionResponse>> endActivityTracking(QList<NoteHit>* hits, SensorsState*,
                                                                CourseState*, std::optional<ChapterLevel>,
                                                                const std::optional<Chapter>&) override
    {
        // -1 records an end without a hit list, which keeps it apart from 0 for an empty one.
        ends.push_back(hits ? int(hits->size()) : -1);
        // Each end gets its own completer, so several can be open at once; the returned future
        // stays unfinished until completeAll().
        pending.emplace_back();
        return pending.back().future();
    }
    void completeAll()
    {
        for (const auto& completer : pending)
        {
            completer.complete(QList<TrackingSessionResponse>{});
        }
        // Dropping the finished completers keeps a second completeAll() from completing them
        // again.
        pending.clear();
    }

    std::vector<int> ends; // the number of hits handed over, per end
    std::vector<Completer<QList<TrackingSessionResponse>>> pending;
};

// Stands in for the sensor-disconnected dialog: a card with the three
// actions as buttons.
class FakeSensorDialog : public QWidget
{
public:
    explicit FakeSensorDialog(const HighwayBottomWidget::SensorDialogActions& actions)
    {
        setObjectName(QStringLiteral("fakeSensorDialog"));
        setFixedSize(300, 160);
        auto add = [this](const char* name, std::function<void()> action, int y)
        {
            auto* button = new QPushButton(QString::fromLatin1(name), this);
            button->setObjectName(QString::fromLatin1(name));
            button->setGeometry(10, y, 280, 40);
            // The connection keeps its own copy of the action, so the dialog does not depend on
            // the struct it was built from.
            QObject::connect(button, &QPushButton::clicked, button, action);
        };
        // Three buttons 40 high at 10, 60 and 110 end at 150, inside the card's 160, and do not
        // overlap, so a click reaches the button it aims at.
        add("settings", actions.settings, 10);
        add("resume", actions.resume, 60);
        add("quit", actions.quit, 110);
    }
};

// A session in one mode with the bar in the left pane of a session screen
// on the app's root navigator, all on a manual clock and the fake library.
class BottomBarFixture : public PlayAlongFixture
{
protected:
    // The bar's widgets report through the context: to this fixture's controller.
    BottomBarFixture() { appContext().setAnalytics(&analytics); }
    // This body runs before the members are destroyed, so the widgets under root go while the
    // models they point to still exist. Without a call to show(), root is null and the delete does
    // nothing.
    ~BottomBarFixture() override
    {
        appContext().setAnalytics(nullptr);
        delete root;
        appContext().applicationKey = nullptr;
        appContext().leftHighwayKey = nullptr;
    }

    void load(PlayAlongMode mode, const std::vector<SongNote>& songNotes = {{0, 2.0, 0.1, 38, 100}},
              const std::vector<SongTempo>& tempos = {{0.0, 120.0}}, bool guided = false)
    {
        KadenzoInterop& bridge = startReady();
        Chapter chapter;
        chapter.id = 7;
        chapter.bpm = 120.0;
        chapter.songTitle = QStringLiteral("Back Beat Boogie");
        model = std::make_unique<PlayAlongModel>(false, nullptr, chapter, Course{}, Difficulty{}, false, mode,
                                                 &bridge.sender(), &clock, &analytics);
        // The model is bound before the song is posted, so that the song's data has somewhere to
        // go.
        setSongModels(bridge, model.get(), nullptr, nullptr);
        postSong(songNotes, {{0.0, 4, 4}}, tempos);
        if (guided)
        {
            GuidedPracticeOptions options;
            options.chapterTempo = 120.0;
            model->setGuidedPracticeModel(GuidedPracticeModel::createModel(
                {ChapterLoop{101, 11, 5, 1, false, {}}}, false, options, 1, 0, &clock));
        }
        duration = std::make_unique<DurationModel>(mode, &bridge.sender(), &clock);
        playback = std::make_unique<PlaybackModel>(mode, nullptr, &bridge.sender(), &clock);
        volume = std::make_unique<VolumeModel>(preferences, bridge.sender(), clock);
        duration->timeUpdated({0.0, 30.0, 0.0, 0.0}, nullptr, nullptr, nullptr, nullptr, nullptr);
        // Has to stay the last step: calls made while loading lie before this index and are left
        // out by callsSinceLoad().
        firstCallOfLoad = fake.calls().size();
    }

    SessionModels session() { return {model.get(), duration.get(), playback.get()}; }

    SessionAppModels appModels()
    {
        SessionAppModels models;
        models.notes = &notes;
        models.sensors = &sensors;
        models.course = &course;
        models.user = &user;
        models.volume = volume.get();
        models.clock = &clock;
        return models;
    }

    // The root navigator with a session screen whose left pane holds the bar.
    void show(QSize size = QSize(420, 900))
    {
        HighwayBottomWidget::Services services;
        services.models = appModels();
        // Read once here, so a test sets sharedSensorDialog before show(). sensorDialogMissing is
        // read at each request and may still change afterwards.
        if (!sharedSensorDialog)
        {
            services.sensorDialog =
                [this](const HighwayBottomWidget::SensorDialogActions& actions) -> QWidget*
            {
                // Counted before the choice below, so a request that yields no dialog is counted
                // too.
                ++sensorDialogs;
                return sensorDialogMissing ? nullptr : new FakeSensorDialog(actions);
            };
        }
        services.showConnectionScreen = [this](QWidget* key, bool fromOnboarding)
        {
            connectionKeys.push_back(key);
            connectionFromOnboarding.push_back(fromOnboarding);
            // A new request replaces the completer, so a test can answer just the latest one.
            connectionFlow.emplace();
            return connectionFlow->future();
        };
        auto* paneHolder = new QWidget();
        paneHolder->setObjectName(QStringLiteral("paneFirstPage"));
        bar = new HighwayBottomWidget(session(), std::move(services), paneHolder);
        pane = new Navigator(paneHolder);
        appContext().leftHighwayKey = pane;
        auto* home = new QWidget();
        home->setObjectName(QStringLiteral("home"));
        root = new Navigator(home);
        appContext().applicationKey = root;
        root->push(pane);
        showAt(*root, size);
        // Comes after showAt, since the bar's place is worked out from the pane's size.
        layBar();
    }

    void layBar()
    {
        // Pending layout requests go first, or the size hint could be out of date. The bar then
        // sits on the pane's lower edge: with a pane 900 high and a hint of 120 it starts at 780.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const int height = bar->sizeHint().height();
        bar->setGeometry(0, pane->height() - height, pane->width(), height);
    }

    // A device report with `count` sticks.
    void devices(int count)
    {
        // No sticks is reported through cleared() rather than as an empty device list.
        if (count == 0)
        {
            sensors.cleared(nullptr);
            settle();
            return;
        }
        QString text = QStringLiteral("{");
        for (int i = 0; i < count; ++i)
        {
            // Keys and names count from 0, and a comma precedes every entry but the first: a count
            // of 2 gives entries "0" and "1" with the uuids stick-0 and stick-1.
            text += QStringLiteral(
                        "%1\"%2\":{\"name\":\"VX2 Stick %2\",\"uuid\":\"stick-%2\",\"identifier\":\"\","
                        "\"battery\":80,\"placement\":false,\"firmware\":\"1\",\"hardware\":\"1\"}")
                        .arg(i ? QStringLiteral(",") : QString())
                        .arg(i);
        }
        text += QLatin1Char('}');
        bool done = false;
        // The update finishes asynchronously. A failure also sets the flag, so the wait ends at
        // once instead of running into its timeout.
        whenFinished(
            &sensors,
            sensors.deviceUpdated({text}, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
            [&done] { done = true; }, [&done](std::exception_ptr) { done = true; });
        EXPECT_TRUE(QTest::qWaitFor([&done] { return done; }));
        settle();
    }

    // The content of the top route of the root navigator.
    QWidget* topOfRoot() const { return root->currentPage(); }

    // Lets queued continuations run.
    static void settle()
    {
        // A continuation may queue another one; each further round runs what the round before left
        // behind.
        for (int i = 0; i < 3; ++i)
        {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents();
        }
    }

    std::size_t callsSinceLoad(const std::string& name) const
    {
        std::size_t count = 0;
        const auto calls = fake.calls();
        // With 6 calls recorded at the end of load() and 9 now, the entries 6, 7 and 8 are
        // compared. Before load() the index is 0 and the whole record counts.
        for (std::size_t i = firstCallOfLoad; i < calls.size(); ++i)
        {
            count += calls[i].name == name ? 1 : 0;
        }
        return count;
    }

    std::unique_ptr<DurationModel> duration;
    std::unique_ptr<PlaybackModel> playback;
    std::unique_ptr<VolumeModel> volume;
    // Owned by the notes model through the unique_ptr below; this pointer just gives tests access.
    // It must be declared before notes, because members are initialised in the order of their
    // declaration.
    PendingTracking* tracking = new PendingTracking();
    NotesModel notes{std::unique_ptr<ActivityTrackingHandler>(tracking)};
    SensorsModel sensors;
    CourseModel course;
    UserModel user;
    Navigator* root = nullptr;
    Navigator* pane = nullptr;
    HighwayBottomWidget* bar = nullptr;
    int sensorDialogs = 0; // asked for
    // The stand-in factory makes no dialog.
    bool sensorDialogMissing = false;
    // The app's own sensor-disconnected dialog instead of the stand-in.
    bool sharedSensorDialog = false;
    std::vector<QWidget*> connectionKeys;
    std::vector<bool> connectionFromOnboarding;
    // Empty until the bar asks for the connection screen; a test completes it to supply the answer
    // the bar is waiting for.
    std::optional<Completer<bool>> connectionFlow;
    std::size_t firstCallOfLoad = 0;
};

} // namespace kadenzo::test
