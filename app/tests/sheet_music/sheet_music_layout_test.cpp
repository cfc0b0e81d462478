// The page geometry without drawing: rows, the bars a frame draws in guided
// practice, and the playback cursor.
#include "utils/painters/sheet_music_layout.h"

#include <gtest/gtest.h>

namespace kadenzo::test
{
namespace
{

namespace L = SheetMusicLayout;

// Gives one entry more than there are bars, the last being the end of the final bar: 8 bars yield
// nine values, 0 to 16.
QList<double> everyTwoSeconds(int bars)
{
    QList<double> starts;
    for (int i = 0; i <= bars; ++i)
    {
        starts.append(2.0 * i);
    }
    return starts;
}

TEST(SheetMusicLayout, StaffStepsOfTheDrums)
{
    // Steps count downwards from the staff's top line, so negative ones lie above it. At 10 px a
    // step and a top line at 84, note 38 stands at 99.
    const struct
    {
        int note;
        double step;
    } cases[] = {{36, 3.5}, {38, 1.5}, {42, -0.5}, {44, 4.5}, {49, -1.0}, {51, 0.0}, {57, -2.5}, {99, 0.0}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(L::getNotePosition(c.note), c.step) << c.note;
    }
}

TEST(SheetMusicLayout, TheTimeSignatureOfABar)
{
    const QList<TimeSignature> signatures{{4.0, 3, 4}, {7.0, 6, 8}};
    const struct
    {
        // The lookup goes by the bar's end. A signature that starts exactly there belongs to the
        // next bar, so 7.0 still gives 3, while 7.00002 gives 6.
        double end;
        int numerator;
    } cases[] = {{2.0, 3}, {4.0, 3}, {7.0, 3}, {7.00002, 6}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(L::signatureOfBar(signatures, c.end).numerator, c.numerator)
            << c.end << ": a bar before every signature takes the first";
    }
    EXPECT_EQ(L::signatureOfBar({}, 2.0).numerator, 4) << "a song without any is in 4/4";

    // Shown on the first bar and where it starts; in guided practice only
    // when the loop holds it.
    L::BarFrame bar;
    // Any bar but the first, so that the match between its start and the signature's time decides.
    bar.bar = 2;
    bar.start = 4.0;
    EXPECT_TRUE(L::showsTimeSignature(bar, signatures[0], {}));
    bar.start = 6.0;
    EXPECT_FALSE(L::showsTimeSignature(bar, signatures[0], {}));
    bar.start = 4.0;
    Midi loop;
    loop.timestamp = 4.0;
    loop.duration = 4.0;
    EXPECT_TRUE(L::showsTimeSignature(bar, signatures[0], {true, loop}));
    // The loop now begins at 6 s, after the signature at 4 s, so the mark is left out although the
    // bar's start still matches.
    loop.timestamp = 6.0;
    EXPECT_FALSE(L::showsTimeSignature(bar, signatures[0], {true, loop}));
}

TEST(SheetMusicLayout, RowsHoldBarsPerRowAndTheLastRowTheRest)
{
    // Six timestamps bound five bars, hence rows of 2, 2 and 1. The short row ends one bar width
    // earlier: 1093 - 536 = 557.
    const std::vector<L::StaffRow> rows = L::staffRows(6, 2, 0.0);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].right, 1093.0);
    EXPECT_EQ(rows[1].right, 1093.0);
    EXPECT_EQ(rows[2].right, 557.0);
    EXPECT_EQ(rows[2].top, 384.0);
    EXPECT_EQ(L::rowCount(1, 2), 0) << "no bar end, no row";
    // Scrolling half a row: staves from 150k - trunc(scroll).
    EXPECT_EQ(L::staffRows(6, 2, L::scroll(0, 1, 0.5, 3))[1].top, 84.0 + 150.0 - 78.0);
}

TEST(SheetMusicLayout, GuidedLoopWindowAndItsRepeatBar)
{
    const QList<double> starts = everyTwoSeconds(8);
    Midi loop;
    loop.note = 10;
    loop.timestamp = 4.0; // bars 2 and 3, then 4 and 5
    struct Case
    {
        const char* name;
        double length;
        std::vector<int> drawn;
        bool composited;
    };
    const Case cases[] = {
        {"a two-bar loop: the bar after it is dropped", 4.0, {2, 3, 4}, false},
        {"a four-bar loop: the bar after it previews the loop's start", 8.0, {2, 3, 4, 5, 6}, true},
    };
    for (const Case& c : cases)
    {
        loop.duration = c.length;
        const L::GuidedWindow guided{true, loop};
        // With two bars to a row, bar 2 opens row 1, whose top is 150; scrolling by 150 brings it
        // to 0.
        const std::vector<L::BarFrame> frames = L::barPass(starts, 2, 0, guided, 150.0, 800.0);
        std::vector<int> drawn;
        for (const L::BarFrame& frame : frames)
        {
            drawn.push_back(frame.bar);
        }
        EXPECT_EQ(drawn, c.drawn) << c.name;
        const L::BarFrame& repeat = frames.back();
        EXPECT_TRUE(repeat.repeat) << c.name;
        // The extra bar after the loop borrows the notes of bar 2, where the loop starts at 4 s,
        // and shows that bar's one-based number.
        EXPECT_EQ(repeat.itemsBar, 2) << c.name;
        EXPECT_EQ(repeat.number, 3) << c.name << ": numbered like the loop's first bar";
        EXPECT_EQ(repeat.composited, c.composited) << c.name;
        EXPECT_EQ(frames.front().rowTop, 0.0) << c.name << ": the loop's row is the one shown";
    }
}

TEST(SheetMusicLayout, BarsOutOfSightAreNotDrawn)
{
    // Row tops lie 150 apart: 0, 150 and 300 are within 300 + 100, and 450 is not. Three rows of
    // two bars make six frames.
    const std::vector<L::BarFrame> frames = L::barPass(everyTwoSeconds(20), 2, 0, {}, 0.0, 300.0);
    // Rows 0 to 2 lie within the height and the 100 below it.
    ASSERT_EQ(frames.size(), 6u);
    EXPECT_EQ(frames[5].bar, 5);
    EXPECT_EQ(frames[5].origin, 536.0);
    EXPECT_EQ(frames[5].rowTop, 300.0);
}

TEST(SheetMusicLayout, CursorSlidesIntoTheNextColumnDuringARowsLastSixteenth)
{
    L::CursorInputs in;
    in.barsPerRow = 2;
    in.currentBarIndex = 1;
    in.bpm = 120.0;
    const auto at = [&](double fractionOfBar)
    {
        // Positions count beats, four to a bar. Bar 1 is the second of its row, so its last
        // sixteenth, from 0.9375 on, leads into the row change.
        in.position = 4.0 * (1.0 + fractionOfBar);
        return L::cursor(in, 0.0, 0.0);
    };
    const L::Cursor start = at(0.9375);
    const L::Cursor quarter = at(0.9375 + 0.0625 / 4.0);
    // Stops just short of the bar line to stay inside this bar, hence the wider tolerance for its
    // x below.
    const L::Cursor end = at(1.0 - 1e-9);
    // The page moves 480 px per bar; the slide adds 56 px eased in and out.
    EXPECT_NEAR(start.x, 480.0 * 1.9375 + 55.0 + 56.0, 1e-6);
    // A quarter into the sixteenth, the steady movement has added 7.5 px, and the eased share of
    // the 56 px slide comes on top.
    EXPECT_NEAR(quarter.x - start.x, 480.0 * 0.015625 + L::easeInOut(0.25) * 56.0, 1e-6);
    EXPECT_NEAR(end.x - start.x, 480.0 * 0.0625 + 56.0, 1e-3);
    EXPECT_NEAR(start.opacity, 1.0, 1e-9);
    EXPECT_NEAR(quarter.opacity, 0.75, 1e-9);
    EXPECT_NEAR(at(0.9375 + 0.0625 * 0.499).opacity, 0.501, 1e-9) << "half-way it has faded to half";
    EXPECT_LT(L::easeInOut(0.25), 0.25);
    EXPECT_GT(L::easeInOut(0.75), 0.75);

    // Not the row's last bar: no fade.
    in.currentBarIndex = 0;
    // Beat 3.8 lies in the last sixteenth of bar 0 as well, but another bar follows in the same
    // row, so the cursor stays opaque.
    in.position = 4.0 * 0.95;
    EXPECT_EQ(L::cursor(in, 0.0, 0.0).opacity, 1.0);
}

TEST(SheetMusicLayout, CursorPulsesOnEveryBeatAndTakesItsColourFromWaitMode)
{
    L::CursorInputs in;
    in.bpm = 100.0;
    // The phase runs from -1 on the beat, where the cursor is tallest at 116 px, to 0, where it
    // has shrunk to 68.
    in.beatPhase = -1.0;
    const L::Cursor beatStart = L::cursor(in, 0.0, 0.0);
    EXPECT_NEAR(beatStart.bottom - beatStart.top, 116.0, 1e-6);
    in.beatPhase = 0.0;
    const L::Cursor middle = L::cursor(in, 0.0, 0.0);
    EXPECT_NEAR(middle.bottom - middle.top, 68.0, 1e-6);
    EXPECT_EQ(middle.colour, 0xAD1779FFu) << "blue at 0.68";
    in.pauseAssist = true;
    EXPECT_EQ(L::cursor(in, 0.0, 0.0).colour, 0xAD2F8400u) << "green in wait mode";
}

} // namespace
} // namespace kadenzo::test
