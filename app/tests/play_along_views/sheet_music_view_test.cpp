// The sheet-music card: its layout by width, where the song position
// stands on the page, the row change, the paused drag and the count-in.
#include "views_test_support.h"

#include "models/classes/guided_practice_options.h"
#include "models/state/duration_model.h"
#include "models/state/guided_practice_model.h"
#include "models/state/play_along_model.h"
#include "models/state/playback_model.h"
#include "support/manual_clock.h"
#include "utils/painters/sheet_music_view_layout.h"
#include "widgets/page/tabular_figures_label.h"
#include "widgets/sheet_music/sheet_music_widget.h"

#include <gtest/gtest.h>

#include <QBackingStore>
#include <QCoreApplication>
#include <QPaintEvent>
#include <QTest>

#include <vector>

namespace kadenzo::test
{
namespace
{

// The regions a widget is asked to paint.
class PaintRecorder : public QObject
{
public:
    // Installing the filter on the widget routes its events through eventFilter first. The
    // constructor takes no ownership, so the widget must exist when the recorder is made.
    explicit PaintRecorder(QWidget& widget) { widget.installEventFilter(this); }

    std::vector<QRegion> regions;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
        {
            // The type check on the event is what makes this downcast valid. The region is copied
            // out because the event is gone once delivery ends.
            regions.push_back(static_cast<QPaintEvent*>(event)->region());
        }
        // Returning false lets the paint go on to the widget. Returning true would swallow it, and
        // the pixels compared later would never be drawn.
        return false;
    }
};

namespace V = SheetMusicViewLayout;

// Feeds card() widths that fall on different sides of its steps. The expected values fit 556
// pixels a bar: 1200 holds two (1112), 1700 holds three (1668), and 1.8 * 556 = 1000.8 is nine
// tenths of two, so two bars are kept at scale 0.9. The card width is bars * 536 + 44, for example
// 2 * 536 + 44 = 1116.
TEST(SheetMusicCardTest, BarsPerRowAndScaleByWidth)
{
    const struct
    {
        double l; // the width less the card's margins
        int bars;
        double scale;
        // Given before scaling: the 400 pixel case still expects 580, although its scale is below
        // 1.
        double card;
        bool tablet;
    } cases[] = {
        {1200.0, 2, 1.0, 1116.0, false},         {700.0, 1, 1.0, 580.0, false},
        {1700.0, 3, 1.0, 1652.0, false},         {1.8 * 556.0, 2, 0.9, 1116.0, true},
        {400.0, 1, 400.0 / 556.0, 580.0, false},
    };
    for (const auto& c : cases)
    {
        // card() takes the whole view width, so the 88 pixels of margin left out of the table are
        // added back here.
        const V::Card card = V::card(c.l + 88.0);
        EXPECT_EQ(card.barsPerRow, c.bars) << c.l;
        EXPECT_NEAR(card.scale, c.scale, 1e-9) << c.l;
        EXPECT_EQ(card.width, c.card) << c.l;
        EXPECT_EQ(card.tablet, c.tablet) << c.l;
    }
    // 1288 is 1200 + 88, the first row of the table, which is not a tablet. The second argument
    // alone turns the flag on.
    EXPECT_TRUE(V::card(1288.0, true).tablet);
}

// Two signatures share time 0.0 and the later entry, 3/4, wins; the one at 6.0 is untouched. An
// empty list comes back as a single 4/4, so a caller can rely on having a first signature.
TEST(SheetMusicCardTest, OnlyTheLastOfTheInitialSignaturesStays)
{
    const QList<TimeSignature> two{{0.0, 4, 4}, {0.0, 3, 4}, {6.0, 6, 8}};
    const QList<TimeSignature> kept = V::removeDuplicateInitialSignatures(two);
    // An ASSERT, because the lines below index the list and would read past its end if the size
    // were wrong.
    ASSERT_EQ(kept.size(), 2);
    EXPECT_EQ(kept[0].numerator, 3);
    EXPECT_EQ(kept[1].time, 6.0);
    const QList<TimeSignature> none = V::removeDuplicateInitialSignatures({});
    ASSERT_EQ(none.size(), 1);
    EXPECT_EQ(none[0].numerator, 4);
    EXPECT_EQ(none[0].denominator, 4);
}

// Holds the models a sheet-music widget reads, driven by a clock that moves only when a test
// advances it. A test fills the model with song(), may add a loop with guided(), and then either
// calls the layout functions directly or builds a widget with view().
class SheetMusicViewTest : public testing::Test
{
protected:
    SheetMusicViewTest()
        : model(false, nullptr, Chapter{}, Course{}, Difficulty{}, false, PlayAlongMode::practice, nullptr,
                &clock),
          playback(PlayAlongMode::practice, nullptr, nullptr, &clock), duration(PlayAlongMode::practice)
    {
    }

    // Eight bars of 4/4 at 120 bpm (2 s a bar): hi-hat eighths over kick
    // and snare, a section marker (note 10, velocity 1) over bars 2 and 3.
    void song()
    {
        // The steps build on each other: notes, then signatures, then tempos, and from these the
        // bar timestamps and the sheet music. Keep this order when changing the song.
        model.startSendingMidi();
        int index = 0;
        // Starts at 2.0 s and lasts 4.0 s, so the section runs from 2.0 to 6.0. These are bar
        // indices 1 and 2 when counted from zero, as the layout does.
        model.addMidiData(index++, 2.0, 4.0, 10, 1);
        for (int bar = 0; bar < 8; ++bar)
        {
            for (int k = 0; k < 8; ++k)
            {
                // An eighth at 120 bpm is 0.25 s. In bar 3 the hi-hat with k = 2 falls at 3 * 2.0
                // + 2 * 0.25 = 6.5 s, with the accented velocity 100 because k is even.
                model.addMidiData(index++, bar * 2.0 + k * 0.25, 0.1, 42, k % 2 == 0 ? 100 : 75);
            }
            for (int beat = 0; beat < 4; ++beat)
            {
                // Each bar adds its eight hi-hats before these four notes, so indices do not
                // follow time within a bar. They stay unique, from 0 for the marker up to 96.
                model.addMidiData(index++, bar * 2.0 + beat * 0.5, 0.1, beat % 2 == 0 ? 36 : 38, 100);
            }
        }
        model.sentAllMidi(std::nullopt);
        model.startSendingTimeSignatures();
        model.addTimeSignature(0.0, 4, 4);
        model.startSendingTempos();
        model.addTempo(0.0, 120.0);
        model.temposSent();
        // 16.0 s is eight bars of 2 s. A change to the bar count above has to change this length
        // and the tests' songLength too.
        model.createBarTimestamps(16.0);
        model.calculateSheetMusic();
    }

    // Attaches a guided practice loop to the model. Its note 10 and velocity 1 are the pair the
    // tests give their marker event, which is how the loop finds its place in the song. The marker
    // therefore has to be sent before a position is asked for.
    void guided()
    {
        ChapterLoop loop;
        loop.note = 10;
        loop.velocity = 1;
        model.setGuidedPracticeModel(
            GuidedPracticeModel::createModel({loop}, false, GuidedPracticeOptions{}, 1, 0, &clock));
    }

    // Builds and shows a widget over the fixture's models. The default width of 1288 leaves 1200
    // inside the margins, which gives two bars a row at scale 1. The widget keeps pointers to the
    // models, so it must not outlive the fixture.
    std::unique_ptr<SheetMusicWidget> view(int width = 1288, int height = 700)
    {
        auto widget =
            std::make_unique<SheetMusicWidget>(SessionModels{&model, &duration, &playback}, nullptr, &clock);
        widget->resize(width, height);
        widget->show();
        return widget;
    }

    // Declared first so that it is destroyed last: the models below are handed its address.
    ManualClock clock;
    PlayAlongModel model;
    PlaybackModel playback;
    DurationModel duration;
};

// The loop starts at 2.0 s in bar 1, which is column 1 of a two-bar row. The page is moved so that
// this bar stands at the start of a row, and both the shifted position and the bar index count
// from there.
TEST_F(SheetMusicViewTest, AGuidedLoopInTheSecondColumnShiftsThePage)
{
    song();
    guided();
    V::Inputs in;
    in.barsPerRow = 2;
    in.songLength = 16.0;
    in.time = 2.5;
    const V::Position inLoop = V::position(model, in);
    EXPECT_EQ(inLoop.loopColumn, 1);
    // Positions are in beats with a lead of 0.001: 2.5 s at two beats a second is 5, plus 0.001.
    // Taking off one bar of four beats gives the shifted 1.001.
    EXPECT_NEAR(inLoop.position, 5.001, 1e-9);
    ASSERT_TRUE(inLoop.shiftedPosition);
    EXPECT_NEAR(*inLoop.shiftedPosition, 1.001, 1e-9)
        << "one bar back: the loop's first bar stands in column 1";
    EXPECT_EQ(inLoop.currentBarIndex, 0);
    EXPECT_FALSE(inLoop.pastLoopEnd);

    // The loop ends at 6.0 s. Beyond that the position is held at the loop's start, 2.0 s * 2 =
    // beat 4, instead of running on into the next bars.
    in.time = 6.2;
    const V::Position past = V::position(model, in);
    EXPECT_TRUE(past.pastLoopEnd);
    EXPECT_NEAR(past.position, 4.0, 1e-9) << "the loop's start";
    EXPECT_NEAR(*past.shiftedPosition, 0.0, 1e-9);
    EXPECT_EQ(past.currentBarIndex, 0);
    EXPECT_EQ(past.targetRow, 0);
}

// A loop whose marker lies past every bar end has no first bar (-1): the
// page takes no column offset instead of reading before the bar list.
TEST_F(SheetMusicViewTest, ALoopPastTheLastBarTakesNoColumnOffset)
{
    model.startSendingMidi();
    // The marker begins at 40 s while the bars end at 16 s, so no bar end lies after it and the
    // search for the loop's first bar finds nothing.
    model.addMidiData(0, 40.0, 4.0, 10, 1);
    model.addMidiData(1, 1.0, 0.1, 38, 100);
    model.sentAllMidi(std::nullopt);
    model.startSendingTimeSignatures();
    // A 2/8 bar is as long as one quarter, 0.5 s at 120 bpm. A whole-number count of quarters must
    // not come out as zero here, or the beat phase would be divided by it.
    model.addTimeSignature(0.0, 2, 8);
    model.startSendingTempos();
    model.addTempo(0.0, 120.0);
    model.temposSent();
    model.createBarTimestamps(16.0);
    guided();
    EXPECT_EQ(V::calculateSelectedBarIndex(model), -1);
    EXPECT_EQ(V::calculateColumnStartOffset(model, -1, 1, model.barTimestamps()), 0.0);
    V::Inputs in;
    in.barsPerRow = 2;
    in.songLength = 16.0;
    in.time = 1.2;
    const V::Position at = V::position(model, in);
    // The column is still reported as 1, so the shifted position exists. With an offset of zero it
    // equals the plain one.
    EXPECT_EQ(at.loopColumn, 1);
    ASSERT_TRUE(at.shiftedPosition);
    EXPECT_EQ(*at.shiftedPosition, at.position);
    EXPECT_GE(at.beatPhase, -1.0) << "2/8 counts one beat a bar, not none";
    EXPECT_LE(at.beatPhase, 1.0);
}

// Bar 2 runs from 4.0 to 6.0 s and opens the second row when a row holds two bars. Without a loop
// there is no shifted position at all, not one equal to the plain position.
TEST_F(SheetMusicViewTest, PositionBarAndBeatPhaseWithoutALoop)
{
    song();
    V::Inputs in;
    in.barsPerRow = 2;
    in.songLength = 16.0;
    in.time = 4.75; // bar 2, a quarter into beat 1
    const V::Position at = V::position(model, in);
    EXPECT_EQ(at.loopColumn, 0);
    EXPECT_FALSE(at.shiftedPosition);
    EXPECT_NEAR(at.position, 9.501, 1e-9);
    EXPECT_EQ(at.currentBarIndex, 2);
    // The phase runs from -1 at a beat's start to 1 at its end. The lead of 0.001 beat is 0.0005
    // s, so 0.2505 s into a 0.5 s beat gives 2 * 0.501 - 1 = 0.002.
    EXPECT_NEAR(at.beatPhase, 2.0 * (4.7505 - 4.5) / 0.5 - 1.0, 1e-9);
    EXPECT_EQ(at.targetRow, 1);
    // Past the 16 s of bars the index is -2, a value that callers must not use to index the bar
    // list.
    in.time = 20.0;
    EXPECT_EQ(V::position(model, in).currentBarIndex, -2) << "after the last bar start";
}

TEST_F(SheetMusicViewTest, ARowChangeSlidesOver200MsAndAGuidedJumpBackIsAtOnce)
{
    song();
    const auto widget = view();
    EXPECT_EQ(widget->cardLayout().barsPerRow, 2);
    EXPECT_EQ(widget->cardRect().width(), 1116.0);
    widget->setFrame(3.9, std::nullopt, true);
    EXPECT_EQ(widget->displayedRow(), 0);
    widget->setFrame(4.1, std::nullopt, true);
    EXPECT_EQ(widget->painterInputs().targetRow, 1);
    EXPECT_EQ(widget->painterInputs().previousRow, 0);
    // Half of the 200 ms slide. Rows are 150 pixels apart, so the scroll from row 0 to row 1
    // stands at 75.
    clock.advance(100);
    widget->setFrame(4.15, std::nullopt, true);
    ASSERT_TRUE(widget->painterInputs().animationValue);
    const SheetMusicPainterInputs& mid = widget->painterInputs();
    EXPECT_NEAR(SheetMusicLayout::scroll(mid.previousRow, mid.targetRow, mid.animationValue, mid.dragOffset),
                75.0, 1.0);
    // 220 ms in total, past the end of the slide. No frame is set before the checks, so the end of
    // the slide depends on the clock and not on another setFrame.
    clock.advance(120);
    EXPECT_EQ(widget->displayedRow(), 1);
    EXPECT_FALSE(widget->painterInputs().animationValue);
    EXPECT_EQ(SheetMusicLayout::scroll(widget->painterInputs().previousRow, widget->painterInputs().targetRow,
                                       widget->painterInputs().animationValue, 0),
              150.0);

    // Guided practice jumps back to its loop: the row changes at once.
    guided();
    widget->setFrame(2.5, std::nullopt, true);
    EXPECT_EQ(widget->displayedRow(), 0);
    EXPECT_FALSE(widget->painterInputs().animationValue);
}

TEST_F(SheetMusicViewTest, APausedDragStopsAtTheLastRowAndPlayResetsIt)
{
    song();
    const auto widget = view();
    // Dragging needs a paused session, so playback is paused and the frame below is passed with
    // playing set to false.
    playback.pausePressed();
    widget->setFrame(1.0, std::nullopt, false);
    widget->dragStart(600.0);
    widget->dragUpdate(400.0);
    EXPECT_EQ(widget->dragOffsetPixels(), 200);
    // A further 1400 pixels up would make 1600. The limit is three rows of 150, since eight bars
    // at two a row make four rows.
    widget->dragUpdate(-1000.0);
    EXPECT_EQ(widget->dragOffsetPixels(), 450) << "rows 0 to 3, the target row 0";
    widget->dragUpdate(2000.0);
    EXPECT_EQ(widget->dragOffsetPixels(), 0) << "never above the first row";
    // Each update adds the movement since the previous pointer position to the clamped offset.
    // From 2000 to 1700 is 300, although 1700 lies well below the start at 600; the overshoot past
    // a limit is not remembered.
    widget->dragUpdate(1700.0);
    EXPECT_EQ(widget->painterInputs().dragOffset, 300);
    widget->dragEnd();

    playback.startPlaying();
    // The first playing frame drops the offset, so the page follows the song again.
    widget->setFrame(1.1, std::nullopt, true);
    EXPECT_EQ(widget->dragOffsetPixels(), 0);
    // Dragging while playing moves nothing.
    widget->dragStart(600.0);
    widget->dragUpdate(300.0);
    EXPECT_EQ(widget->dragOffsetPixels(), 0);
}

TEST_F(SheetMusicViewTest, TheCountInBoxAndNoMetersWithoutADevice)
{
    song();
    const auto widget = view();
    widget->show();
    for (int beat = 1; beat <= 4; ++beat)
    {
        // The second argument is the count-in beat. While it has a value the box shows that
        // number; an empty optional, as in the frame after the loop, hides the box.
        widget->setFrame(0.0, beat, true);
        EXPECT_TRUE(widget->countInLabel()->isVisible());
        EXPECT_EQ(widget->countInLabel()->text(), QString::number(beat));
        if (beat == 3)
        {
            saveScreenshot(grabOn(*widget, QColor(0xEF, 0xEF, 0xEF)), QStringLiteral("sheet_music_count_in"));
        }
    }
    widget->setFrame(0.1, std::nullopt, true);
    EXPECT_FALSE(widget->countInLabel()->isVisible());
    EXPECT_TRUE(widget->meters().empty());

    widget->setFrame(4.8, std::nullopt, true);
    // 4.8 s lies in the second row, so the frame before started a slide. Waiting longer than its
    // 200 ms and setting the same time again gives a screenshot of the page at rest.
    clock.advance(300);
    widget->setFrame(4.8, std::nullopt, true);
    saveScreenshot(grabOn(*widget, QColor(0xEF, 0xEF, 0xEF)), QStringLiteral("sheet_music_view"));
    // 788 less the 88 pixels of margin is 700, the width at which the layout table expects one bar
    // a row.
    const auto narrow = view(788, 700);
    narrow->show();
    narrow->setFrame(2.3, std::nullopt, true);
    EXPECT_EQ(narrow->cardLayout().barsPerRow, 1);
    saveScreenshot(grabOn(*narrow, QColor(0xEF, 0xEF, 0xEF)), QStringLiteral("sheet_music_view_narrow"));
}

// While only the cursor moves, a frame repaints the cursor's old and new
// places and leaves the rest of the card on screen; a judged note repaints
// its bar, a row change the whole card. What shows after a run of frames is
// what a whole repaint draws.
TEST_F(SheetMusicViewTest, AFrameRepaintsWhatChangedAndShowsWhatAWholeRepaintDraws)
{
    song();
    const auto widget = view();
    // Paint events reach the widget only once its window is exposed, so counting them any earlier
    // would fail for the wrong reason.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(widget.get()));
    PaintRecorder painted(*widget);
    const auto frame = [&](double time)
    {
        painted.regions.clear();
        widget->setFrame(time, std::nullopt, true);
        // An update only queues a repaint. Sending the posted events here delivers it before
        // frame() returns, so the recorded regions belong to this one frame.
        QCoreApplication::sendPostedEvents();
    };
    // Reads the pixels that are really on screen, without asking for a repaint. The cast needs a
    // backing store that paints into a QImage. The copy keeps the picture when a later repaint
    // draws over the same buffer.
    const auto shown = [&]() { return static_cast<QImage*>(widget->backingStore()->paintDevice())->copy(); };
    frame(0.5);
    // Only 0.02 s after the frame before, with no note judged and no new row, so nothing but the
    // cursor can have moved.
    frame(0.52);
    ASSERT_EQ(painted.regions.size(), 1U);
    const QRect cursorOnly = painted.regions[0].boundingRect();
    EXPECT_LT(cursorOnly.width(), 40);
    EXPECT_LT(cursorOnly.height(), 150);
    EXPECT_TRUE(widget->cardRect().contains(cursorOnly));

    // Notes judged as the song passes them, every other one hit.
    const QList<Midi> events = model.songEvents();
    qsizetype judged = 0;
    bool barForAJudgement = false;
    // 240 steps of 1/60 s run from 0.54 to about 4.52 s, past the row change at 4.0 s. About 30
    // frames of 17 ms follow it, longer than the 200 ms slide, so the last picture is at rest.
    for (int step = 0; step < 240; ++step)
    {
        const double time = 0.54 + step / 60.0;
        clock.advance(17);
        const qsizetype before = judged;
        // A note is judged once it lies more than 0.1 s behind the song. The loop stops at the
        // first event that does not, and takes several at once when they share a time.
        while (judged < events.size() && events.at(judged).timestamp < time - 0.1)
        {
            // Leaves out the section marker, note 10, which is not a drum hit. It still moves the
            // counter on, so it also counts for the even and odd split below.
            if (events.at(judged).note > 29)
            {
                if (judged % 2 == 0)
                {
                    model.addPerfectHit(events.at(judged), nullptr);
                }
                else
                {
                    model.addMissedNote(events.at(judged), nullptr, time);
                }
            }
            ++judged;
        }
        frame(time);
        ASSERT_EQ(painted.regions.size(), 1U) << time;
        const QRect repainted = painted.regions[0].boundingRect();
        // A repaint that covers the whole card belongs to a row change and says nothing about the
        // size of a bar, so it is left out.
        if (judged != before && !repainted.contains(widget->cardRect().toRect()))
        {
            EXPECT_GE(repainted.width(), 536) << time;
            barForAJudgement = true;
        }
    }
    // Guards against an empty pass: without it the width check above could be skipped in every
    // frame and the test would still succeed.
    EXPECT_TRUE(barForAJudgement);
    EXPECT_EQ(widget->displayedRow(), 1) << "the frames crossed into the second row";
    const QImage partly = shown();
    // repaint() draws the whole widget at once, unlike update(). The earlier picture must be taken
    // before this call, as it is the one under test.
    widget->repaint();
    EXPECT_TRUE(partly == shown()) << "the frames drawn in part differ from a whole repaint";
}

TEST_F(SheetMusicViewTest, ANarrowViewKeepsTheCardBetweenItsMargins)
{
    song();
    // Below 536 + 88 pixels one bar no longer fits at scale 1: the page is
    // scaled down, and the card with it, to the room between the margins.
    for (const int width : {500, 580, 623, 700})
    {
        // Names the width in a failure message, as the checks in the loop are the same for each
        // one. 700 is the case that still fits at scale 1.
        SCOPED_TRACE(width);
        const auto widget = view(width, 600);
        widget->setFrame(0.1, std::nullopt, true);
        const QRectF card = widget->cardRect();
        EXPECT_GE(card.left(), 32.0);
        EXPECT_LE(card.right(), width - 32.0);
        EXPECT_NEAR(card.center().x(), width / 2.0, 0.5);
    }
    const auto narrow = view(500, 600);
    narrow->setFrame(0.1, std::nullopt, true);
    saveScreenshot(grabOn(*narrow, QColor(0xEF, 0xEF, 0xEF)), QStringLiteral("sheet_music_view_narrowest"));
}

TEST_F(SheetMusicViewTest, TheDarkAppearanceLetsTheBackgroundThroughTheCard)
{
    song();
    const auto widget = view();
    widget->setFrame(0.1, std::nullopt, true);
    // A point of the card's top margin, above the page's first staff.
    const QRectF card = widget->cardRect();
    // Doubled because the grabbed image is read in device pixels, two for each widget pixel in
    // either direction.
    const QPoint probe((card.topLeft() + QPointF(card.width() / 2.0, 3.0)).toPoint() * 2);
    for (const bool dark : {false, true})
    {
        SCOPED_TRACE(dark ? "dark" : "light");
        widget->setDarkAppearance(dark);
        // A black ground makes the transparency measurable: 0.9 * 255 = 229.5, which the check
        // takes as 230 give or take 1.
        const QImage image = grabOn(*widget, Qt::black);
        const QColor seen = image.pixelColor(probe);
        // White, or white at 0.9 over black.
        EXPECT_NEAR(seen.red(), dark ? 230 : 255, 1);
        EXPECT_EQ(seen.red(), seen.blue());
        if (dark)
        {
            saveScreenshot(grabOn(*widget, QColor(0x46, 0x46, 0x46)),
                           QStringLiteral("sheet_music_view_dark"));
        }
    }
}

} // namespace
} // namespace kadenzo::test
