// The stick animation over the kit: which hit effect each pad shows, the
// foot's press, release and pump, and the cross-fade to a new pad.
#include "views_test_support.h"

#include "models/provider/model_registry.h"
#include "models/state/animated_image_model.h"
#include "support/manual_clock.h"
#include "support/wait.h"
#include "widgets/drum_kit/stick_animation_widget.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace kadenzo::test
{
namespace
{

using K = ColoredDrumKitItemType;
using E = StickAnimationWidget::Effect;

// Drives the animation widget with a manual clock and a registry that supplies the image model. A
// test calls decode() first, as nothing is drawn without frames, then makes a view, advances the
// clock and reads the foot, stick and opacity values.
class StickAnimationTest : public testing::Test
{
protected:
    StickAnimationTest()
    {
        registry.provide<AnimatedImageModel>([] { return std::make_unique<AnimatedImageModel>(); });
    }

    void decode()
    {
        // Blocks until loading has finished, so a view made afterwards starts with its frames
        // ready.
        await(registry.get<AnimatedImageModel>()->loadNoteHighwayAnimations(
            QStringLiteral(KADENZO_ASSETS_DIR)));
    }

    std::unique_ptr<StickAnimationWidget> view(K kind)
    {
        auto widget = std::make_unique<StickAnimationWidget>(registry, kind, nullptr, &clock);
        widget->resize(455, 299);
        widget->show();
        return widget;
    }

    // Collects the effects whose opacity is above zero, in the order of the enum. Expected lists
    // must keep that order, and the effects must be numbered from 0 without gaps for the cast to
    // hold.
    std::vector<E> shown(const StickAnimationWidget& widget) const
    {
        std::vector<E> result;
        for (int i = 0; i < StickAnimationWidget::kEffectCount; ++i)
        {
            if (widget.opacity(E(i)) > 0.0)
            {
                result.push_back(E(i));
            }
        }
        return result;
    }

    ManualClock clock;
    ModelRegistry registry;
};

TEST_F(StickAnimationTest, NothingIsDrawnBeforeTheFramesAreDecoded)
{
    const auto widget = view(K::snare);
    EXPECT_TRUE(shown(*widget).empty());
    QImage image(455, 299, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // Renders over a transparent image, so a single drawn pixel, even a background fill, would
    // make the comparison fail.
    widget->render(&image);
    EXPECT_EQ(image,
              []
              {
                  QImage empty(455, 299, QImage::Format_ARGB32_Premultiplied);
                  empty.fill(Qt::transparent);
                  return empty;
              }());
}

TEST_F(StickAnimationTest, EachPadShowsItsEffects)
{
    decode();
    const struct
    {
        K kind;
        std::vector<E> effects;
    } cases[] = {
        {K::snare, {E::snare}},
        {K::hiTom, {E::tom}},
        {K::lowTom, {E::tom2}},
        {K::ride, {E::ride}},
        {K::closedHiHat, {E::hiHat, E::footHiHat}},
        {K::openHiHat, {E::hiHat, E::footHiHat}},
        {K::hiHatPedal, {E::footHiHat}},
        {K::kick, {E::footKick}},
        {K::lowFloorTom, {E::floorTom}},
        {K::crash1, {E::crash}},
        {K::hiFloorTom, {}},
        {K::china, {}},
        {K::crash2, {}},
    };
    for (const auto& c : cases)
    {
        // Each kind gets a view of its own. Changing the kind on a shared one would start a
        // cross-fade and leave the previous pad's effects partly visible.
        EXPECT_EQ(shown(*view(c.kind)), c.effects) << coloredDrumKitItemNameKey(c.kind);
    }
}

// Follows one cycle: 1000 ms of pressing from 0 to 34, 1000 ms still, 300 ms fading out and 300 ms
// fading in, which makes 2600. The value returns to 0 at 2300 ms, while the foot is invisible, so
// the jump is not seen.
TEST_F(StickAnimationTest, TheClosedHiHatsFootPressesEvery2600Ms)
{
    decode();
    const auto widget = view(K::closedHiHat);
    EXPECT_NEAR(widget->footValue(), 0.0, 1e-9);
    clock.advance(500);
    EXPECT_NEAR(widget->footValue(), 17.0, 1e-9);
    EXPECT_NEAR(widget->stickValue(), 17.0, 1e-9);
    widget->setPadKind(K::closedHiHat);
    EXPECT_NEAR(widget->footValue(), 17.0, 1e-9) << "the same kind restarts nothing";
    clock.advance(500);
    EXPECT_EQ(widget->footValue(), 34.0);
    EXPECT_FALSE(widget->footRunning());
    clock.advance(999);
    EXPECT_FALSE(widget->footHidden()) << "a second still";
    clock.advance(1);
    EXPECT_TRUE(widget->footHidden());
    clock.advance(150);
    EXPECT_NEAR(widget->opacity(E::footHiHat), 0.5, 1e-9) << "the foot fades out";
    clock.advance(150);
    EXPECT_FALSE(widget->footHidden());
    EXPECT_EQ(widget->footValue(), 0.0);
    EXPECT_FALSE(widget->footRunning());
    clock.advance(300);
    EXPECT_TRUE(widget->footRunning());
    EXPECT_EQ(widget->opacity(E::footHiHat), 1.0);
    clock.advance(500);
    // 3100 ms after the start the foot is 500 ms into its second press. The stick, with its period
    // of 1000 ms, is only 100 ms into its fourth run, hence a tenth of 34.
    EXPECT_NEAR(widget->footValue(), 17.0, 1e-9);
    EXPECT_NEAR(widget->stickValue(), 34.0 * 0.1, 1e-9) << "the stick repeats every second";
}

TEST_F(StickAnimationTest, TheOpenHiHatsFootReleasesInReverse)
{
    decode();
    const auto widget = view(K::openHiHat);
    EXPECT_EQ(widget->footValue(), 34.0);
    clock.advance(250);
    // A quarter of the way from 34 down to 0: 34 * 0.75 = 25.5.
    EXPECT_NEAR(widget->footValue(), 25.5, 1e-9);
    // Brings the total to 2300 ms, through the rest of the release, the still second and the
    // fade-out, to the point where the value is reset.
    clock.advance(750 + 1000 + 300);
    EXPECT_EQ(widget->footValue(), 34.0) << "back at the top, faded in";
    clock.advance(300 + 500);
    EXPECT_NEAR(widget->footValue(), 17.0, 1e-9);
}

TEST_F(StickAnimationTest, KickAndPedalPump)
{
    decode();
    const auto widget = view(K::closedHiHat);
    clock.advance(500);
    // The pump carries on from the current 17 instead of starting over: 34 after 500 ms, 17 again
    // after 1000 and 0 after 1500, where it turns.
    widget->setPadKind(K::kick);
    clock.advance(500);
    clock.advance(500);
    EXPECT_NEAR(widget->footValue(), 17.0, 1e-9) << "on its way back";
    clock.advance(500);
    EXPECT_TRUE(widget->footRunning());
    clock.advance(250);
    EXPECT_NEAR(widget->footValue(), 8.5, 1e-9) << "and down again";

    const auto pedal = view(K::kick);
    clock.advance(300);
    EXPECT_EQ(pedal->footValue(), 0.0) << "a view made for the kick waits";
    // The change of kind starts the pump. From 0 it reaches 34 after 1000 ms and is back at 17
    // after another 500.
    pedal->setPadKind(K::hiHatPedal);
    clock.advance(1000);
    clock.advance(500);
    EXPECT_NEAR(pedal->footValue(), 17.0, 1e-9);
}

TEST_F(StickAnimationTest, ANewPadCrossFadesAndCancelsThePendingPress)
{
    decode();
    const auto widget = view(K::closedHiHat);
    // 1500 ms falls in the still second: the foot rests at 34, with its fade-out due at 2000 ms
    // and the next press at 2600.
    clock.advance(1500);
    widget->setPadKind(K::snare);
    clock.advance(150);
    EXPECT_NEAR(widget->opacity(E::hiHat), 0.5, 1e-9);
    EXPECT_NEAR(widget->opacity(E::footHiHat), 0.5, 1e-9);
    EXPECT_NEAR(widget->opacity(E::snare), 0.5, 1e-9);
    QImage image(910, 598, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(0x46, 0x46, 0x46));
    // Scale 2 matches the doubled size, 910 by 598 against the usual 455 by 299.
    widget->setKitScale(2.0);
    widget->resize(910, 598);
    widget->render(&image);
    saveScreenshot(image, QStringLiteral("stick_animation_cross_fade"));
    // Runs past both pending times. Had they survived the change of pad, the foot would have been
    // hidden or set back to 0.
    clock.advance(2000);
    EXPECT_FALSE(widget->footHidden());
    EXPECT_EQ(widget->footValue(), 34.0) << "the closed hi-hat's restart did nothing";
    EXPECT_EQ(shown(*widget), std::vector<E>{E::snare});
}

} // namespace
} // namespace kadenzo::test
