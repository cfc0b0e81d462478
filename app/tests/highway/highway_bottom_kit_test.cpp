// The bottom bar over the seeded Standard kit, for the pictures a person
// looks at: paused free practice with its controls, and the tutorial with
// the pads of the next instant lit.
#include "drum_kit_fixture.h"
#include "support/manual_clock.h"

#include "models/state/duration_model.h"
#include "models/state/play_along_model.h"
#include "models/state/playback_model.h"
#include "utils/context/app_context.h"
#include "utils/context/model_scope.h"
#include "widgets/buttons/image_button.h"
#include "widgets/drum_kit/drum_kit_widget.h"
#include "widgets/highway/highway_bottom_widget.h"
#include "widgets/play_along/settings/playback_controls.h"

#include <QDir>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

namespace kadenzo::test
{
namespace
{

// Builds the bottom bar around three session models that share one ManualClock, so an animation
// finishes when a test advances the clock and not with real time. A test calls start() before it
// touches bar or save(), because holder and bar are null until then.
class HighwayBottomKitTest : public DrumKitFixture
{
protected:
    HighwayBottomKitTest()
    {
        appContext().assetsPath = QString::fromUtf8(KADENZO_TEST_ASSET_DIR);
        appContext().setLocale(QLocale(QLocale::English));
        // The callback captures this fixture, so the destructor has to take it out of the shared
        // context before the fixture is gone.
        appContext().sender = [this]() { return &interop->sender(); };
    }
    ~HighwayBottomKitTest() override
    {
        // Deleting the holder takes the bar along as its child. This happens in the destructor's
        // body, while the models handed to the bar still exist; the unique_ptr members are
        // released only afterwards.
        delete holder;
        appContext().sender = nullptr;
    }

    // Feeds the session by hand, between startSendingMidi() and sentAllMidi(): notes 36 and 42
    // together at 1.0, then 38 at 1.5. The models get no sender, so nothing here depends on the
    // native side answering.
    void start(PlayAlongMode mode)
    {
        createModel();
        session = std::make_unique<PlayAlongModel>(false, nullptr, Chapter{}, Course{}, Difficulty{}, false,
                                                   mode, nullptr, &clock);
        session->startSendingMidi();
        session->addMidiData(0, 1.0, 0.1, 36, 100);
        session->addMidiData(1, 1.0, 0.1, 42, 100);
        session->addMidiData(2, 1.5, 0.1, 38, 100);
        session->sentAllMidi(std::nullopt);
        duration = std::make_unique<DurationModel>(mode, nullptr, &clock);
        playback = std::make_unique<PlaybackModel>(mode, nullptr, nullptr, &clock);
        holder = new QWidget();
        holder->setObjectName(QStringLiteral("leftPane"));
        // The scope is attached to the holder first, so the kit's models are already in place when
        // the bar is constructed under it.
        new ModelScope(holder, kitRegistry);
        HighwayBottomWidget::Services services;
        services.models.clock = &clock;
        bar = new HighwayBottomWidget({session.get(), duration.get(), playback.get()}, std::move(services),
                                      holder);
    }

    // Gives the bar a width of 420 and the height it asks for, waits until the kits under the
    // holder are decoded, and renders at twice the size for a sharp picture. With no kit under the
    // holder the wait would end at once, so it does not prove that one is there.
    void save(const QString& name)
    {
        bar->resize(420, bar->sizeHint().height());
        holder->resize(bar->size());
        holder->show();
        settle();
        // The kit decodes its pictures a turn after it is built.
        EXPECT_TRUE(waitFor(
            [this]
            {
                for (const DrumKitWidget* kit : holder->findChildren<DrumKitWidget*>())
                {
                    if (!kit->decoded())
                    {
                        return false;
                    }
                }
                return true;
            }));
        QDir().mkpath(QString::fromUtf8(KADENZO_SCREENSHOT_DIR));
        QImage image(holder->size() * 2, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(2.0);
        image.fill(QColor(0xEF, 0xEF, 0xEF));
        holder->render(&image);
        EXPECT_TRUE(image.save(QString::fromUtf8(KADENZO_SCREENSHOT_DIR) + QLatin1Char('/') + name +
                               QStringLiteral(".png")));
    }

    // Declared before the models, which keep its address: members are destroyed in reverse order,
    // so the clock outlives them.
    ManualClock clock;
    std::unique_ptr<PlayAlongModel> session;
    std::unique_ptr<DurationModel> duration;
    std::unique_ptr<PlaybackModel> playback;
    QWidget* holder = nullptr;
    HighwayBottomWidget* bar = nullptr;
};

TEST_F(HighwayBottomKitTest, PausedPracticeShowsTheKitOverTheControls)
{
    start(PlayAlongMode::practice);
    playback->pausePressed();
    // Runs the opening of the controls to its end; the height check below holds only for the
    // finished animation.
    clock.advance(PlaybackControls::kAnimationMs);
    ASSERT_EQ(bar->controls()->height(), PlaybackControls::kOpenHeight);
    ASSERT_NE(bar->drumKit(), nullptr);
    EXPECT_DOUBLE_EQ(bar->drumKit()->scale(), 0.7);
    save(QStringLiteral("highway_bottom_paused_practice"));
    EXPECT_TRUE(bar->drumKit()->decoded());
    // The row stands centred, the play button in the middle.
    const QRect play = bar->controls()->playButton()->parentWidget()->geometry();
    // The play button sits in a wrapper, so `play` is the wrapper's rectangle and can be compared
    // with its neighbours. The two pixels allow for the rounding in center() and in the integer
    // division.
    EXPECT_NEAR(play.center().x(), bar->controls()->width() / 2, 2);
    EXPECT_LT(bar->controls()->volumeButton()->geometry().right(), play.left());
    EXPECT_GT(bar->controls()->loopButton()->geometry().left(), play.right());
}

// The song has not moved from its start, so the next instant is 1.0 with notes 36 and 42. The
// snare at 1.5 has to stay dark.
TEST_F(HighwayBottomKitTest, TutorialLightsTheNextPadsOnTheKit)
{
    start(PlayAlongMode::tutorial);
    EXPECT_EQ(bar->litPads(), (std::vector<ColoredDrumKitItemType>{ColoredDrumKitItemType::kick,
                                                                   ColoredDrumKitItemType::closedHiHat}));
    save(QStringLiteral("highway_bottom_tutorial"));
}

} // namespace
} // namespace kadenzo::test
