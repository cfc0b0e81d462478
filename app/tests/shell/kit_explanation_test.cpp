// The drum-kit explanation: the markers over the kit, the dialog a marker
// opens and its sample player against the fake native library, on the
// dialogs' injected clock.
#include "shell_fixture.h"

#include "kadenzo_app.h"

#include "models/provider/model_registry.h"
#include "models/state/sample_model.h"
#include "screens/onboarding/drum_kit_markers_view.h"
#include "screens/onboarding/onboarding_flow.h"
#include "services/kadenzo_interop.h"
#include "services/shell/dialog_services.h"
#include "support/manual_clock.h"
#include "utils/app_context.h"
#include "widgets/drum_kit_explanation/drum_kit_explanation_dialog.h"
#include "widgets/drum_kit_explanation/drum_kit_explanation_item_widget.h"
#include "widgets/drum_kit_explanation/drum_kit_sample_player.h"
#include "widgets/kadenzo_button.h"
#include "widgets/kadenzo_toast.h"
#include "widgets/navigation/kadenzo_navigator.h"
#include "widgets/page_scaffold.h"
#include "widgets/sample_progress_track.h"
#include "widgets/scaled_canvas.h"
#include "widgets/styled_label.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace kadenzo::test
{
namespace
{

class KitExplanationTest : public ShellFixture
{
protected:
    void SetUp() override
    {
        dialogServices().clock = &clock;
        start(QSize(1000, 800));
        ASSERT_TRUE(fake.post({QStringLiteral("setupComplete")}));
        ASSERT_TRUE(waitFor([] { return KadenzoInterop::shared().sender().isReady(); }));
    }
    void TearDown() override { resetDialogServices(); }

    SampleModel& samples() { return *models().get<SampleModel>(); }
    void openWalkThrough()
    {
        open(OnboardingRoutes::drumKitExplanation(models(), false));
        ASSERT_TRUE(flushEvents());
        markers = navigator()->currentPage()->findChild<DrumKitMarkersView*>();
        ASSERT_NE(markers, nullptr);
    }
    void pressMarker(DrumKitExplanationItemType type)
    {
        DrumKitExplanationItemWidget* marker = markers->marker(type);
        const QPoint icon = (marker->iconCentre() - marker->pos()).toPoint();
        QTest::mouseClick(marker, Qt::LeftButton, {}, icon);
        EXPECT_TRUE(waitFor([this] { return dialog() != nullptr; }));
        EXPECT_TRUE(settleAnimations(*navigator())); // the dialog's flight and fade
    }
    DrumKitExplanationDialog* dialog() { return navigator()->findChild<DrumKitExplanationDialog*>(); }
    void pressPlay()
    {
        DrumKitSamplePlayer* player = dialog()->player();
        QTest::mouseClick(player, Qt::LeftButton, {}, player->playButton()->geometry().center());
    }
    // The playback calls from `first` on.
    std::vector<std::string> playbackCalls(std::size_t first)
    {
        std::vector<std::string> names;
        for (const std::string& name : fake.callNames(first))
        {
            if (name == "sendMusicFiles" || name == "setVolume" || name == "playSong" || name == "stopSong")
            {
                names.push_back(name);
            }
        }
        return names;
    }
    const FakeCall* lastCall(const std::string& name)
    {
        const auto& calls = fake.calls();
        for (auto it = calls.rbegin(); it != calls.rend(); ++it)
        {
            if (it->name == name)
            {
                return &*it;
            }
        }
        return nullptr;
    }

    ManualClock clock;
    DrumKitMarkersView* markers = nullptr;
};

TEST_F(KitExplanationTest, LabelsStandAboveOrBelowTheKitByPiece)
{
    openWalkThrough();
    ASSERT_EQ(markers->markers().size(), 8);
    for (DrumKitExplanationItemWidget* marker : markers->markers())
    {
        const DrumKitExplanationItemSpec& spec = DrumKitExplanationItems::spec(marker->pieceType());
        // The same offsets for every marker.
        EXPECT_EQ(marker->markerRect().topLeft(), QPointF(spec.anchor.x() - DrumKitMarkersView::kOffsetX,
                                                          DrumKitMarkersView::kOffsetY + spec.anchor.y()));
        const QPolygonF label = marker->labelOutline();
        const double labelMiddle = label.boundingRect().center().y();
        const bool above = marker->pieceType() == DrumKitExplanationItemType::crash ||
                           marker->pieceType() == DrumKitExplanationItemType::highTom ||
                           marker->pieceType() == DrumKitExplanationItemType::midTom ||
                           marker->pieceType() == DrumKitExplanationItemType::ride;
        EXPECT_EQ(spec.aboveKit, above);
        // Above the kit the label rises to the right of its icon; below it falls.
        EXPECT_EQ(labelMiddle < marker->iconCentre().y(), above) << int(marker->pieceType());
        EXPECT_EQ(marker->color(), spec.color);
    }
    // The page's back control and its title share the top bar side by side.
    QWidget* page = navigator()->currentPage();
    auto* back = page->findChild<TopBarIconButton*>(QStringLiteral("backButton"));
    auto* title = page->findChild<StyledLabel*>(QStringLiteral("topBarTitle"));
    ASSERT_NE(back, nullptr);
    ASSERT_NE(title, nullptr);
    const QRect backArea(back->mapTo(page, QPoint()), back->size());
    const QRect titleArea(title->mapTo(page, QPoint()), title->size());
    EXPECT_LE(backArea.right(), titleArea.left());
    EXPECT_EQ(backArea.top() + backArea.height() / 2, titleArea.top() + titleArea.height() / 2);
    screenshot(QStringLiteral("onboarding_kit_markers"));
}

TEST_F(KitExplanationTest, TheKickPlaysItsSampleASecondLaterWithTheMetronomeMuted)
{
    openWalkThrough();
    pressMarker(DrumKitExplanationItemType::kick);
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->pieceType(), DrumKitExplanationItemType::kick);
    screenshot(QStringLiteral("onboarding_kit_dialog"));
    const std::size_t first = fake.calls().size();
    pressPlay();
    EXPECT_EQ(samples().loadingId(), 0);
    EXPECT_EQ(playbackCalls(first), (std::vector<std::string>{"sendMusicFiles", "setVolume"}));
    const FakeCall* sent = lastCall("sendMusicFiles");
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(sent->values[1].integer, 0); // no vocals
    QFile kick(QString::fromUtf8(KADENZO_TEST_ASSET_DIR) + QStringLiteral("/assets/samples/kick.mp3"));
    ASSERT_TRUE(kick.open(QIODevice::ReadOnly));
    EXPECT_EQ(sent->values[2].bytes, kick.readAll().toStdString());
    EXPECT_EQ(sent->values[4].integer, 1);
    const FakeCall* volume = lastCall("setVolume");
    ASSERT_NE(volume, nullptr);
    EXPECT_EQ(volume->values[0].integer, 2);
    EXPECT_EQ(volume->values[1].real, 0.0);

    // A second press while it loads does nothing.
    pressPlay();
    clock.advance(999);
    EXPECT_EQ(playbackCalls(first).size(), 2u);
    clock.advance(1);
    EXPECT_EQ(playbackCalls(first), (std::vector<std::string>{"sendMusicFiles", "setVolume", "playSong"}));
    EXPECT_EQ(samples().playingId(), 0);
    EXPECT_FALSE(samples().loadingId().has_value());
    EXPECT_EQ(dialog()->player()->playImage(), QStringLiteral("assets/images/courses/pause-button.png"));

    // The library reports the position; the bar and the time follow.
    samples().timeUpdated({1.0, 3.0, 0.0, 0.0});
    EXPECT_NEAR(dialog()->player()->track()->progress(), 1.0 / 3.0, 1e-9);
    EXPECT_EQ(dialog()->player()->remainingText(), QStringLiteral("-00:02"));
    screenshot(QStringLiteral("onboarding_kit_dialog_playing"));

    // Pause stops the song and empties the bar.
    pressPlay();
    EXPECT_EQ(playbackCalls(first).back(), "stopSong");
    EXPECT_FALSE(samples().playingId().has_value());
    EXPECT_EQ(dialog()->player()->track()->progress(), 0.0);
    EXPECT_EQ(dialog()->player()->remainingText(), QStringLiteral("-00:00"));
    EXPECT_EQ(dialog()->player()->playImage(), QStringLiteral("assets/images/courses/play-button.png"));
}

TEST_F(KitExplanationTest, ClosingWhilePlayingStopsTheSongQuietly)
{
    openWalkThrough();
    pressMarker(DrumKitExplanationItemType::snare);
    ASSERT_NE(dialog(), nullptr);
    pressPlay();
    clock.advance(1000);
    ASSERT_EQ(samples().playingId(), 0);
    int notified = 0;
    QObject::connect(&samples(), &StateModel::changed, [&notified] { ++notified; });
    const std::size_t first = fake.calls().size();
    KadenzoButton* done = dialog()->doneButton();
    QTest::mouseClick(done, Qt::LeftButton, {}, done->boxRect().center());
    EXPECT_TRUE(waitFor([this] { return dialog() == nullptr; }));
    EXPECT_EQ(playbackCalls(first), std::vector<std::string>{"stopSong"});
    EXPECT_FALSE(samples().playingId().has_value());
    EXPECT_EQ(notified, 0);
}

TEST_F(KitExplanationTest, ClosingWhileLoadingKeepsTheSampleFromStartingLater)
{
    openWalkThrough();
    pressMarker(DrumKitExplanationItemType::ride);
    pressPlay();
    ASSERT_EQ(samples().loadingId(), 0);
    navigator()->pop();
    EXPECT_TRUE(waitFor([this] { return dialog() == nullptr; }));
    const std::size_t first = fake.calls().size();
    clock.advance(1000);
    EXPECT_TRUE(playbackCalls(first).empty());
    EXPECT_FALSE(samples().playingId().has_value());
    EXPECT_FALSE(samples().loadingId().has_value());
}

TEST_F(KitExplanationTest, ASampleOfAThousandBytesShowsAToastOnly)
{
    // The app's assets in a folder of the test's own, with a short kick.
    QTemporaryDir assets;
    const QString samplesFolder = assets.filePath(QStringLiteral("assets/samples"));
    ASSERT_TRUE(QDir().mkpath(samplesFolder));
    QFile shortKick(samplesFolder + QStringLiteral("/kick.mp3"));
    ASSERT_TRUE(shortKick.open(QIODevice::WriteOnly));
    shortKick.write(QByteArray(1000, 'x'));
    shortKick.close();
    const QString previous = appContext().assetsPath;
    appContext().assetsPath = assets.path();
    auto* player = new DrumKitSamplePlayer(DrumKitExplanationItemType::kick);
    PushOptions options;
    options.animated = false;
    KadenzoNavigator::push(navigator(), player, options);
    ASSERT_TRUE(flushEvents());
    const std::size_t first = fake.calls().size();
    int notified = 0;
    QObject::connect(&samples(), &StateModel::changed, [&notified] { ++notified; });
    player->playPause();
    appContext().assetsPath = previous;
    EXPECT_TRUE(playbackCalls(first).empty());
    EXPECT_FALSE(samples().loadingId().has_value());
    EXPECT_EQ(notified, 1); // the start of loading only
    EXPECT_NE(app->app()->findChild<KadenzoToastWidget*>(), nullptr);
    clock.advance(1000);
    EXPECT_TRUE(playbackCalls(first).empty());
}

TEST_F(KitExplanationTest, AHiddenMarkerIgnoresPressesEvenWhileFading)
{
    openWalkThrough();
    DrumKitExplanationItemWidget* marker = markers->marker(DrumKitExplanationItemType::hiHat);
    int pressed = 0;
    QObject::connect(marker, &DrumKitExplanationItemWidget::pressed, [&pressed] { ++pressed; });
    marker->setMarkerHidden(true);
    EXPECT_GT(marker->opacity(), 0.0); // still fading out
    const QPoint icon = (marker->iconCentre() - marker->pos()).toPoint();
    QTest::mouseClick(marker, Qt::LeftButton, {}, icon);
    EXPECT_EQ(pressed, 0);
    EXPECT_TRUE(waitFor([marker] { return marker->opacity() == 0.0; }));
    marker->setMarkerHidden(false);
    EXPECT_TRUE(waitFor([marker] { return marker->opacity() == 1.0; }));
    QTest::mouseClick(marker, Qt::LeftButton, {}, icon);
    EXPECT_EQ(pressed, 1);
}

TEST_F(KitExplanationTest, EveryBundledSampleIsLongerThanAThousandBytes)
{
    for (const DrumKitExplanationItemType type : DrumKitExplanationItems::all())
    {
        const QString path = QString::fromUtf8(KADENZO_TEST_ASSET_DIR) + QLatin1Char('/') +
                             DrumKitExplanationItems::spec(type).sample;
        EXPECT_GT(QFileInfo(path).size(), 1000) << path.toStdString();
    }
}

} // namespace
} // namespace kadenzo::test
