// The countdown dial and the tutorial bubble over the highway.
#include "views_test_support.h"

#include "app_localizations.h"
#include "models/state/duration_model.h"
#include "models/state/play_along_model.h"
#include "support/manual_clock.h"
#include "utils/painters/countdown_circle_painter.h"
#include "utils/painters/highway_bubble_painter.h"
#include "utils/styles/localization_extension.h"
#include "widgets/highway/highway_tutorial_bubble.h"
#include "widgets/play_along/highway_tutorial_bubble_layout.h"
#include "widgets/play_along/highway_tutorial_bubble_widget.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace kadenzo::test
{
namespace
{

namespace Layout = HighwayTutorialBubbleLayout;

// Makes a note with only the fields that placement and text depend on. The default velocity of 90
// lies in the middle range, so the text says neither soft nor loud unless a test passes another
// value.
Midi note(std::int64_t number, std::int64_t velocity = 90, std::int64_t index = 0)
{
    Midi midi;
    midi.index = index;
    midi.note = number;
    midi.velocity = velocity;
    return midi;
}

// Rounds to the nearest pixel, as the sample points on the ring are fractional.
QColor pixel(const QImage& image, QPointF at)
{
    return image.pixelColor(at.toPoint());
}

TEST(CountdownCircleTest, AQuarterRingRunsFromTheTopToTheRight)
{
    QImage image(100, 100, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        // The painter lives in its own block so that it has finished with the image before the
        // pixels are read.
        QPainter painter(&image);
        CountdownCirclePainter(0.25).paint(painter, QSizeF(100.0, 100.0));
    }
    const QColor ring = QColor::fromRgba(CountdownCirclePainter::kRingColour);
    // Compares only the red channel, with some tolerance for smoothed edges.
    const auto isRing = [&](QPointF at) { return std::abs(pixel(image, at).red() - ring.red()) < 12; };
    // On the ring's circle (radius 47.5), clockwise from the top.
    const auto onRing = [](double degreesClockwiseFromTop)
    {
        // Angle 0 points right in this formula, so 90 degrees are taken off to start at the top.
        // As y grows downwards, larger angles go clockwise: 0 gives (50, 2.5) and 90 gives (97.5,
        // 50).
        const double a = (degreesClockwiseFromTop - 90.0) * M_PI / 180.0;
        return QPointF(50.0 + 47.5 * std::cos(a), 50.0 + 47.5 * std::sin(a));
    };
    // A quarter covers 0 to 90 degrees. The three angles inside must show the ring; 135, 270 and
    // -20, just before the top, must not.
    EXPECT_TRUE(isRing(onRing(10.0)));
    EXPECT_TRUE(isRing(onRing(45.0)));
    EXPECT_TRUE(isRing(onRing(80.0)));
    EXPECT_FALSE(isRing(onRing(135.0)));
    EXPECT_FALSE(isRing(onRing(270.0)));
    EXPECT_FALSE(isRing(onRing(-20.0)));
    // The dark disc inside.
    EXPECT_LT(pixel(image, QPointF(50.0, 50.0)).red(), 120);
    // A repaint is due when the progress differs and not when it is equal, which spares redrawing
    // an unchanged dial.
    EXPECT_TRUE(CountdownCirclePainter(0.3).shouldRepaint(CountdownCirclePainter(0.25)));
    EXPECT_FALSE(CountdownCirclePainter(0.25).shouldRepaint(CountdownCirclePainter(0.25)));

    QImage dial(240, 240, QImage::Format_ARGB32_Premultiplied);
    // Set before the painter is made, so that drawing 120 by 120 units fills the 240 pixel image
    // at double resolution.
    dial.setDevicePixelRatio(2.0);
    dial.fill(QColor(0x46, 0x46, 0x46));
    {
        QPainter painter(&dial);
        CountdownCirclePainter(0.6).paint(painter, QSizeF(120.0, 120.0));
    }
    saveScreenshot(dial, QStringLiteral("countdown_dial"));
}

// The body is 200 by 60 and the pointer sticks out 12 beyond it: down to 72 when it points down,
// up to -12 when it points up. The probe at y = 64 therefore hits the pointer alone. Flipping
// mirrors x within the width, from 38 to 200 - 38 = 162.
TEST(HighwayBubblePainterTest, ThePointerSitsLeftOrFlippedRight)
{
    const QSizeF size(200.0, 60.0);
    const QPainterPath down = HighwayBubblePainter(HighwayBubblePainter::Direction::down, false).shape(size);
    EXPECT_TRUE(down.contains(QPointF(38.0, 64.0))) << "pointer below the body, on the left";
    EXPECT_FALSE(down.contains(QPointF(200.0 - 38.0, 64.0)));
    const QPainterPath flipped =
        HighwayBubblePainter(HighwayBubblePainter::Direction::down, true).shape(size);
    EXPECT_TRUE(flipped.contains(QPointF(200.0 - 38.0, 64.0)));
    EXPECT_FALSE(flipped.contains(QPointF(38.0, 64.0)));
    EXPECT_NEAR(flipped.boundingRect().bottom(), 72.0, 0.5);
    const QPainterPath up = HighwayBubblePainter(HighwayBubblePainter::Direction::up, false).shape(size);
    EXPECT_NEAR(up.boundingRect().top(), -12.0, 0.5);
}

// The edge is lane / 8 * 375 + 16, with the kick in lane 3 and the snare in lane 2: 3 / 8 * 375 +
// 16 = 156.625. A flipped bubble measures its edge from the right side instead. At width 575 the
// extra 200 is split evenly, so the snare's 109.75 becomes 209.75.
TEST(HighwayTutorialBubbleLayoutTest, PlacementByTheHighestLane)
{
    const struct
    {
        QList<Midi> notes;
        // The type matters as well as the notes: tutorial3 gets the edge of lane 2, unflipped,
        // although its notes are 50 and 49.
        TutorialBubbleType type;
        double width;
        bool flipped;
        double edge;
    } cases[] = {
        {{note(38), note(36)}, TutorialBubbleType::hitNow, 375.0, false, 3.0 / 8.0 * 375.0 + 16.0},
        {{note(42), note(45)}, TutorialBubbleType::hitNow, 375.0, true, 2.0 / 8.0 * 375.0 + 16.0},
        {{note(38)}, TutorialBubbleType::hitNow, 375.0, false, 109.75},
        {{note(38)}, TutorialBubbleType::hitNow, 575.0, false, 209.75},
        {{note(50), note(49)}, TutorialBubbleType::tutorial3, 375.0, false, 109.75},
    };
    for (const auto& c : cases)
    {
        const auto placement = Layout::placement(c.type, c.notes, c.width);
        ASSERT_TRUE(placement);
        EXPECT_EQ(placement->flipped, c.flipped);
        EXPECT_DOUBLE_EQ(placement->edge, c.edge);
    }
    // Without notes there is no lane to point at, so the result is empty and a caller has to check
    // it before use.
    EXPECT_FALSE(Layout::placement(TutorialBubbleType::hitNow, {}, 375.0)) << "no target lane";
}

// Gives the text tests a short call into the layout with the shared localization. The expected
// strings are English, so they hold only while that instance supplies English.
class BubbleTextTest : public testing::Test
{
protected:
    QString text(TutorialBubbleType type, const QList<Midi>& notes)
    {
        return Layout::text(type, notes, AppLocalization::instance());
    }
};

// Covers how the wording is chosen. Velocity 70 reads soft, 80 and 110 read now, and 111 reads
// loud. The Kick and the Hi-Hat Pedal are played, other parts are hit. Two notes are both named,
// and one soft note is enough to make the pair soft; three notes give only the short call.
TEST_F(BubbleTextTest, TheTextTable)
{
    const struct
    {
        TutorialBubbleType type;
        QList<Midi> notes;
        QString expected;
    } cases[] = {
        {TutorialBubbleType::tutorial1, {}, "Hit the Snare when the note hits the circle below."},
        {TutorialBubbleType::tutorial2, {}, "Learn how to combine two drum parts."},
        {TutorialBubbleType::tutorial4,
         {},
         "Learn to play continuously without being penalized for incorrect hits."},
        {TutorialBubbleType::tutorial5, {}, "Hit the notes on time, not too early or too late."},
        {TutorialBubbleType::perfect, {note(38)}, "Perfect"},
        {TutorialBubbleType::hitNow, {note(38, 70)}, "Hit the Snare soft!"},
        {TutorialBubbleType::hitNow, {note(38, 80)}, "Hit the Snare now!"},
        {TutorialBubbleType::hitNow, {note(38, 111)}, "Hit the Snare loud!"},
        {TutorialBubbleType::hitNow, {note(36, 110)}, "Play the Kick now!"},
        {TutorialBubbleType::hitNow, {note(44, 40)}, "Play the Hi-Hat Pedal soft!"},
        {TutorialBubbleType::hitNow, {note(37)}, "Hit the Snare now!"},
        {TutorialBubbleType::hitNow,
         {note(42), note(38)},
         "Hit the Closed Hi-Hat and Snare\n simultaneously!"},
        {TutorialBubbleType::hitNow,
         {note(42, 60), note(38)},
         "Hit the Closed Hi-Hat and Snare\nsoft simultaneously!"},
        {TutorialBubbleType::hitNow,
         {note(42, 120), note(37)},
         "Hit the Closed Hi-Hat and \nloud simultaneously!"},
        {TutorialBubbleType::hitNow, {note(42), note(38), note(36)}, "Hit now!"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(text(c.type, c.notes), c.expected);
    }
    // Checks only the beginning, so the rest of this longer text can be reworded without breaking
    // the test.
    EXPECT_TRUE(text(TutorialBubbleType::tutorial3, {}).startsWith("Cross your right stick"));
}

// Adds a tutorial session and a plain widget standing in for the highway. A test sends notes to
// the model, places the overlay on the highway, and then changes the model to see the bubble
// follow.
class TutorialBubbleViewTest : public BubbleTextTest
{
protected:
    TutorialBubbleViewTest()
        : model(false, nullptr, Chapter{}, Course{}, Difficulty{}, false, PlayAlongMode::tutorial, nullptr,
                &clock)
    {
        // 375 is the width the placement table uses, so the same edge values can be expected here.
        highway.resize(375, 600);
        highway.setStyleSheet(QStringLiteral("background: #464646"));
    }

    // A song with a chord at 1 s: hi-hat, snare and kick.
    void songWithChord()
    {
        // The three notes share one timestamp, which makes them a chord and puts them all in one
        // bubble.
        model.startSendingMidi();
        model.addMidiData(0, 1.0, 0.1, 42, 90);
        model.addMidiData(1, 1.0, 0.1, 38, 90);
        model.addMidiData(2, 1.0, 0.1, 36, 90);
        model.sentAllMidi(std::nullopt);
    }

    ManualClock clock;
    PlayAlongModel model;
    QWidget highway;
};

TEST_F(TutorialBubbleViewTest, ItFollowsTheSessionAndFadesOutKeepingItsText)
{
    songWithChord();
    DurationModel songClock(PlayAlongMode::tutorial);
    // The overlay gets only the play-along model; the other two session models are left null. It
    // is made before the first bubble is shown, so that it sees the change.
    HighwayTutorialBubble overlay(SessionModels{&model, nullptr, nullptr}, &highway, &clock);
    HighwayTutorialBubbleWidget* bubble = overlay.bubble();
    EXPECT_TRUE(bubble->isHidden()) << "nothing before the first bubble";

    model.showTutorialBubble(songClock, TutorialBubbleType::hitNow);
    // An ASSERT, because the test later takes the second entry of this list.
    ASSERT_EQ(model.bubbleNotes().size(), 3);
    EXPECT_EQ(bubble->content().text, QStringLiteral("Hit now!"));
    EXPECT_FALSE(bubble->flipped()) << "kick in lane 3: left-anchored";
    // 3 / 8 * 375 + 16 = 156.625, rounded to 157.
    EXPECT_EQ(bubble->x(), qRound(3.0 / 8.0 * 375.0 + 16.0));
    // The bubble is hung by a line at 70 percent of its body height, which lies 24 above the
    // bottom of the 600 high highway. A taller text therefore grows mostly upwards.
    EXPECT_EQ(bubble->y() + qRound(bubble->bodySize().height() * 0.7), 600 - 24);
    EXPECT_EQ(bubble->opacity(), 0.0);
    // Half of the 300 ms fade-in. The text and the place are already right at opacity 0, before
    // the fade begins.
    clock.advance(150);
    EXPECT_NEAR(bubble->opacity(), 0.5, 0.01);
    clock.advance(150);
    EXPECT_EQ(bubble->opacity(), 1.0);
    highway.show();
    saveScreenshot(grabOn(highway, QColor(0x46, 0x46, 0x46)), QStringLiteral("tutorial_bubble_hit_now"));

    // The learner hits the snare: the bubble names the other two, the hi-hat
    // first; hidden, it keeps that text while it fades.
    model.removeNoteFromBubble(model.bubbleNotes()[1]);
    EXPECT_EQ(bubble->content().text, QStringLiteral("Hit the Closed Hi-Hat and Kick\n simultaneously!"));
    model.hideTutorialBubble();
    // The fade-out also takes 300 ms, so a third of it has passed and two thirds of the opacity
    // remain.
    clock.advance(100);
    EXPECT_NEAR(bubble->opacity(), 2.0 / 3.0, 0.01);
    EXPECT_EQ(bubble->content().text, QStringLiteral("Hit the Closed Hi-Hat and Kick\n simultaneously!"));
    clock.advance(200);
    EXPECT_EQ(bubble->opacity(), 0.0);

    // An introductory text: lane 2 and 200 wide, whatever the notes.
    model.startModerateTutorial(model.restartCounter());
    // The last 300 ms let the fade-in finish, so the screenshot below shows the bubble at full
    // opacity.
    clock.advance(7000 + 1000 + 300);
    EXPECT_EQ(model.tutorialBubbleType(), TutorialBubbleType::tutorial3);
    EXPECT_EQ(bubble->content().width, 200.0);
    EXPECT_FALSE(bubble->flipped());
    // Lane 2: 2 / 8 * 375 + 16 = 109.75, rounded to 110. The chord's kick in lane 3 no longer has
    // a say.
    EXPECT_EQ(bubble->x(), qRound(109.75));
    saveScreenshot(grabOn(highway, QColor(0x46, 0x46, 0x46)), QStringLiteral("tutorial_bubble_tutorial3"));
}

// Places the notes 42 and 45 through the whole overlay, where the layout test checked only the
// numbers. The overlay has to turn the edge given from the right into a left coordinate for the
// widget.
TEST_F(TutorialBubbleViewTest, ABubbleForTheRightHalfIsFlipped)
{
    model.startSendingMidi();
    model.addMidiData(0, 1.0, 0.1, 42, 90);
    model.addMidiData(1, 1.0, 0.1, 45, 120);
    model.sentAllMidi(std::nullopt);
    DurationModel songClock(PlayAlongMode::tutorial);
    HighwayTutorialBubble overlay(SessionModels{&model, nullptr, nullptr}, &highway, &clock);
    model.showTutorialBubble(songClock, TutorialBubbleType::hitNow);
    clock.advance(300);
    HighwayTutorialBubbleWidget* bubble = overlay.bubble();
    EXPECT_TRUE(bubble->flipped());
    // Measures the gap to the right of the bubble: 375 less its right end must be 109.75 rounded,
    // so a wider text moves the left side and not this gap.
    EXPECT_EQ(375 - (bubble->x() + bubble->width()), qRound(2.0 / 8.0 * 375.0 + 16.0));
    highway.show();
    saveScreenshot(grabOn(highway, QColor(0x46, 0x46, 0x46)), QStringLiteral("tutorial_bubble_flipped"));
}

} // namespace
} // namespace kadenzo::test
