// The notes, rests, tuplets and dynamics inside the bars, on a canvas that
// records the draw calls; in bar 0 of row 0 the item area starts at x 55
// (B 0) and the row top R is 0, so an item at position p stands at
// x = 55 + 480p.
#include "handmade_notation.h"
#include "sheet_music_fixture.h"

#include "utils/painters/sheet_music_glyphs.h"
#include "utils/painters/sheet_music_painter.h"
#include "utils/painters/sheet_music_values.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kadenzo::test
{
namespace
{

// At these settings a bar lasts 2 s, which draw() relies on when it turns a number of bars into a
// song length.
const QList<TimeSignature> kNotes44{TimeSignature{0.0, 4, 4}};
const QList<Tempo> kNotes120{Tempo{0.0, 120.0}};

// Holds for the first bar of a row: position 0.25 gives 175, one quarter or 120 px further on.
// Stems stand 5 px right of this, at 60 for position 0.
double xOf(double position)
{
    return 55.0 + 480.0 * position;
}

// The exact comparison suits lines whose two ends were given the same x. Without the length check
// a single point would pass as both vertical and horizontal.
bool vertical(const DrawCall& call)
{
    return call.line.p1().x() == call.line.p2().x() && call.line.length() > 0.0;
}

bool horizontal(const DrawCall& call)
{
    return call.line.p1().y() == call.line.p2().y() && call.line.length() > 0.0;
}

bool isBlack(const DrawCall& call)
{
    // The pattern is checked first because a pen with a gradient brush also reports a colour,
    // which says nothing about what it paints.
    return call.pen.brush().style() == Qt::SolidPattern && call.pen.color().rgba() == 0xFF000000;
}

// Inside the bars' item areas (the clef and the first bar's tempo mark
// stand left of x 40).
std::vector<DrawCall> linesOfWidth(const RecordingCanvas& canvas, double width)
{
    std::vector<DrawCall> found;
    for (const DrawCall& call : canvas.lines())
    {
        // The exact pen width tells the marks apart: 4 for beams, 2 for cross heads, 1.5 for stems
        // and accents, 1 for ledger lines, brackets and plus signs. Changing a width in the
        // painter means changing it in the tests that ask for it.
        if (call.pen.widthF() == width && call.line.length() > 0.0 && call.bounds.left() > 40.0)
        {
            found.push_back(call);
        }
    }
    return found;
}

// Filled paths: flags, rest glyphs.
std::vector<DrawCall> filledPaths(const RecordingCanvas& canvas)
{
    std::vector<DrawCall> found;
    for (const DrawCall& call : canvas.ofKind(DrawCall::Kind::path))
    {
        // Requiring a brush and no pen leaves out stroked paths, such as the arcs around ghost
        // notes.
        if (call.brush.style() != Qt::NoBrush && call.pen.style() == Qt::NoPen)
        {
            found.push_back(call);
        }
    }
    return found;
}

// The log holds where the text starts, so half its advance is added. Measuring with the logged
// font keeps the expected centres independent of which font the machine supplies.
double textCentre(const DrawCall& call)
{
    return call.at.x() + QFontMetricsF(call.font).horizontalAdvance(call.text) / 2.0;
}

std::vector<DrawCall> textsOf(const RecordingCanvas& canvas, const QString& text)
{
    std::vector<DrawCall> found;
    for (const DrawCall& call : canvas.texts())
    {
        if (call.text == text)
        {
            found.push_back(call);
        }
    }
    return found;
}

// Draws hand-made items in place of the notation the model works out, so these tests check the
// painting apart from the quantising. draw() still needs a song beneath the items, because bars,
// signature and tempo come from the model.
class SheetMusicNotesTest : public SheetMusicFixture
{
protected:
    // Draws the items over a song of `bars` empty 4/4 bars.
    std::unique_ptr<RecordingCanvas> draw(const ItemList& list, int bars = 1, int barsPerRow = 1,
                                          std::vector<SongNote> markers = {})
    {
        // Has to run before inputs(), which reads the model. The markers are notes of the song
        // itself, not drawn items; the sextuplet test uses one to make a section.
        song(markers, kNotes44, kNotes120, 2.0 * bars);
        notation = std::make_unique<HandmadeNotation>(list.items);
        SheetMusicPainterInputs in = inputs(barsPerRow);
        in.notation = notation.get();
        // Wide enough for a full row: 580 px for one bar, 2188 for four.
        return record(in, QSize(barsPerRow * 536 + 44, 600));
    }

    // The painter's inputs hold a bare pointer to this, so it is kept in the fixture. Tests may
    // also query it after draw() has returned, until the next draw() replaces it.
    std::unique_ptr<HandmadeNotation> notation;
};

// Flag levels of the written lengths the quantiser makes.
TEST(SheetMusicValuesTest, FlagLevelsOfEachLength)
{
    namespace V = SheetMusicValues;
    // Durations are fractions of a 4/4 bar: 0.25 is a quarter, 1/12 an eighth triplet and 0.1875 a
    // dotted eighth.
    const struct
    {
        double duration;
        int levels;
        bool triplet;
        bool dotted;
    } cases[] = {
        {0.125, 1, false, false},     {1.0 / 12.0, 1, true, false}, {0.1875, 1, false, true},
        {0.0625, 2, false, false},    {0.09375, 2, false, true},    {1.0 / 24.0, 2, true, false},
        {0.03125, 3, false, false},   {0.25, 0, false, false},      {0.375, 0, false, true},
        {0.5, 0, false, false},       {1.0, 0, false, false},       {1.0 / 6.0, 0, true, false},
        {1.0 / 48.0, 0, true, false},
    };
    for (const auto& c : cases)
    {
        // The three checks build on each other: 0.03125 passes all of them and gives 3, 0.0625
        // gives 2, 0.125 gives 1, and a quarter fails the first and gives 0.
        const int levels = V::isFlagValue(c.duration) ? 1 + (V::isSixteenthLevel(c.duration) ? 1 : 0) +
                                                            (V::isThirtySecondLevel(c.duration) ? 1 : 0)
                                                      : 0;
        EXPECT_EQ(levels, c.levels) << c.duration;
        EXPECT_EQ(V::isTripletValue(c.duration), c.triplet) << c.duration;
        EXPECT_EQ(V::isDottedValue(c.duration), c.dotted) << c.duration;
    }
    // Halves round away from zero: 0.125 becomes 0.13 and -2.5 becomes -3.
    EXPECT_EQ(V::doublePrecision(2, 0.125), 0.13);
    EXPECT_EQ(V::doublePrecision(0, -2.5), -3.0);
    EXPECT_TRUE(V::isSextupletValue(1.0 / 24.0));
    EXPECT_TRUE(V::isSextupletValue(5.0 / 24.0));
    // 1/12 equals 2/24 but counts as an eighth triplet, not as a sextuplet value.
    EXPECT_FALSE(V::isSextupletValue(1.0 / 12.0));
    EXPECT_FALSE(V::isSextupletValue(0.125));
}

TEST_F(SheetMusicNotesTest, EightClosedHiHatEighthsMakeFourBeamedPairs)
{
    ItemList list;
    for (int k = 0; k < 8; ++k)
    {
        list.note(0, k * 0.125, 0.125, 42);
    }
    const auto canvas = draw(list);
    const std::vector<DrawCall> beams = linesOfWidth(*canvas, 4.0);
    ASSERT_EQ(beams.size(), 4u);
    for (int group = 0; group < 4; ++group)
    {
        // The beam covers the outer edges of its two stems. These stand at x + 5 and x + 65 and
        // are 1.5 wide, hence 4.25 and 65.75; the second group runs from 179.25 to 240.75.
        const double x = xOf(group * 0.25);
        EXPECT_EQ(beams[group].line, QLineF(x + 4.25, 54.0, x + 60.0 + 5.75, 54.0)) << group;
    }
    EXPECT_TRUE(filledPaths(*canvas).empty()) << "no flags";
    int stems = 0;
    for (const DrawCall& call : linesOfWidth(*canvas, 1.5))
    {
        // Leaves out short black extensions such as the one from 59 to 54, which is exactly 5
        // long; the hi-hat's stem proper is longer.
        if (vertical(call) && call.line.length() > 5.0)
        {
            ++stems;
            EXPECT_EQ(call.bounds.top(), 55.0);
        }
    }
    EXPECT_EQ(stems, 8);
}

// Expected geometry of one unbeamed eighth, in device pixels with y growing downwards, so a top is
// a smaller number than a foot. The extension is the separate black piece that lengthens the
// hi-hat's stem; it is empty for the snare, whose stem is a single line.
struct LoneEighth
{
    int note;
    double stemFoot;
    double stemTop;
    std::optional<QLineF> extension;
    double flagTop;
};

TEST_F(SheetMusicNotesTest, ALoneEighthHasAStemAndOneFlag)
{
    const LoneEighth cases[] = {
        {38, 98.5, 70.0, std::nullopt, 70.0},
        {42, 74.5, 55.0, QLineF(60.0, 59.0, 60.0, 54.0), 50.0},
    };
    for (const LoneEighth& c : cases)
    {
        const auto canvas = draw(ItemList().note(0, 0.0, 0.125, c.note));
        std::vector<DrawCall> coloured;
        std::vector<DrawCall> black;
        // A stem is known by its foot, 98.5 for the snare and 74.5 for the hi-hat, whatever its
        // colour. A black line that starts elsewhere is taken for the extension.
        for (const DrawCall& call : linesOfWidth(*canvas, 1.5))
        {
            (isBlack(call) && call.line.p1().y() != 98.5 && call.line.p1().y() != 74.5 ? black : coloured)
                .push_back(call);
        }
        ASSERT_EQ(coloured.size(), 1u) << c.note;
        EXPECT_EQ(coloured[0].line, QLineF(60.0, c.stemFoot, 60.0, c.stemTop)) << c.note;
        if (c.extension)
        {
            ASSERT_EQ(black.size(), 1u);
            EXPECT_EQ(black[0].line, *c.extension);
        }
        else
        {
            EXPECT_TRUE(black.empty()) << c.note;
        }
        const std::vector<DrawCall> flags = filledPaths(*canvas);
        ASSERT_EQ(flags.size(), 1u) << c.note;
        EXPECT_NEAR(flags[0].bounds.top(), c.flagTop, 0.01) << c.note;
        EXPECT_NEAR(flags[0].bounds.left(), 60.0, 0.01) << c.note;
    }
}

TEST_F(SheetMusicNotesTest, FourSixteenthsTakeBothBeamsWithBlackStemTops)
{
    ItemList list;
    for (int k = 0; k < 4; ++k)
    {
        // Sixteenths stand 0.0625 * 480 = 30 px apart, and four of them fill one quarter.
        list.note(0, k * 0.0625, 0.0625, 38);
    }
    const auto canvas = draw(list);
    std::vector<DrawCall> primary;
    std::vector<DrawCall> second;
    for (const DrawCall& call : linesOfWidth(*canvas, 4.0))
    {
        (call.line.p1().y() == 54.0 ? primary : second).push_back(call);
    }
    // Four notes have three gaps, and each gap gets its own segment at both heights, y 54 and y
    // 60.
    ASSERT_EQ(primary.size(), 3u);
    ASSERT_EQ(second.size(), 3u);
    EXPECT_EQ(primary.front().line.p1().x(), xOf(0.0) + 4.25);
    EXPECT_EQ(primary.back().line.p2().x(), xOf(0.1875) + 5.75);
    for (const DrawCall& beam : second)
    {
        EXPECT_EQ(beam.line.p1().y(), 60.0);
        // The 30 px between neighbours plus 1; a stub would measure 10.
        EXPECT_EQ(beam.line.length(), 31.0) << "full beams, no stubs";
    }
    // Counts the black pieces that link the two beams. The comparison reuses the line's own x, so
    // just the heights 55 and 60 decide, and one is due for each note.
    int blackTops = 0;
    for (const DrawCall& call : linesOfWidth(*canvas, 1.5))
    {
        // Between the beams: from the stem's top at 55 down to 60.
        if (isBlack(call) && call.line == QLineF(call.line.p1().x(), 55.0, call.line.p1().x(), 60.0))
        {
            ++blackTops;
        }
    }
    EXPECT_EQ(blackTops, 4);
    EXPECT_TRUE(filledPaths(*canvas).empty());
}

TEST_F(SheetMusicNotesTest, ASixteenthBeforeADottedEighthGetsARightStubAndTheDot)
{
    // Together the two fill a quarter, 0.0625 + 0.1875 = 0.25, so they share the beam at y 54. The
    // second beam has no partner on its right and shrinks to a stub.
    const auto canvas = draw(ItemList().note(0, 0.0, 0.0625, 38).note(0, 0.0625, 0.1875, 38));
    std::vector<DrawCall> stubs;
    for (const DrawCall& call : linesOfWidth(*canvas, 4.0))
    {
        if (call.line.p1().y() == 60.0)
        {
            stubs.push_back(call);
        }
    }
    ASSERT_EQ(stubs.size(), 1u);
    // Starts half a pixel left of the stem at 60 and runs 10 px towards the dotted eighth.
    EXPECT_EQ(stubs[0].line, QLineF(59.5, 60.0, 69.5, 60.0));
    EXPECT_TRUE(filledPaths(*canvas).empty()) << "the dotted eighth ends the group without a flag";
    const std::vector<DrawCall> ellipses = canvas->ofKind(DrawCall::Kind::ellipse);
    // Found by its size, since note heads are ellipses too but more than 12 wide.
    const auto dot =
        std::find_if(ellipses.begin(), ellipses.end(),
                     [](const DrawCall& call) { return call.bounds.size() == QSizeF(4.0, 4.0); });
    ASSERT_NE(dot, ellipses.end());
    // The second note is at 55 + 30 = 85, so the dot's left edge is at 94. Its top is 2 above the
    // head's centre line at 99.
    EXPECT_EQ(dot->bounds.topLeft(), QPointF(xOf(0.0625) + 9.0, 97.0));
}

TEST_F(SheetMusicNotesTest, AChordSharesItsPlaceAndItsStemEnd)
{
    const auto canvas =
        draw(ItemList().note(0, 0.0, 0.25, 38).note(0, 0.0, 0.25, 36).note(0, 0.25, 0.25, 38));
    std::vector<double> headXs;
    for (const DrawCall& call : canvas->ofKind(DrawCall::Kind::ellipse))
    {
        // The width limit drops augmentation dots, which are 4 wide, and open hi-hat circles,
        // which are 8.
        if (call.bounds.width() > 12.0)
        {
            // Rounded so that a small sideways offset of a head does not matter when columns are
            // compared.
            headXs.push_back(std::round(call.bounds.center().x()));
        }
    }
    ASSERT_EQ(headXs.size(), 3u);
    EXPECT_EQ(headXs[0], headXs[1]) << "kick and snare at one x";
    // One quarter is 0.25 * 480 = 120 px. A step for each chord note would push the third head
    // further right.
    EXPECT_EQ(headXs[2] - headXs[0], 120.0) << "the chord advanced the cursor once";
    std::vector<DrawCall> stems;
    for (const DrawCall& call : linesOfWidth(*canvas, 1.5))
    {
        // Stems of the chord at position 0 stand at 55 + 5.
        if (vertical(call) && call.line.p1().x() == 60.0)
        {
            stems.push_back(call);
        }
    }
    ASSERT_EQ(stems.size(), 2u);
    EXPECT_EQ(stems[0].bounds.top(), 70.0);
    EXPECT_EQ(stems[1].bounds.top(), 70.0);
    // Each stem begins at its own head, the kick's lower on the staff than the snare's, and both
    // end at 70.
    EXPECT_EQ(stems[0].bounds.bottom() != stems[1].bounds.bottom(), true);
}

TEST_F(SheetMusicNotesTest, AHiHatASecondAboveTheRideMovesRight)
{
    // The ride is at step 0 and the hi-hat at -0.5, just 5 px apart, so crosses in one column
    // would overlap.
    const auto canvas = draw(ItemList().note(0, 0.0, 0.25, 51).note(0, 0.0, 0.25, 42));
    std::vector<double> crossLefts;
    for (const DrawCall& call : linesOfWidth(*canvas, 2.0))
    {
        // Cross heads are made of slanted strokes, two to a head, so the two notes give four
        // lines.
        if (!vertical(call) && !horizontal(call))
        {
            crossLefts.push_back(call.bounds.left());
        }
    }
    ASSERT_EQ(crossLefts.size(), 4u);
    std::sort(crossLefts.begin(), crossLefts.end());
    EXPECT_EQ(crossLefts.front(), 50.0) << "the ride";
    EXPECT_EQ(crossLefts.back(), 62.0) << "the hi-hat, 12 right";
}

TEST_F(SheetMusicNotesTest, HiHatOpenAndClosingMarks)
{
    const auto outlineCircles = [](const RecordingCanvas& canvas)
    {
        std::vector<DrawCall> found;
        for (const DrawCall& call : canvas.ofKind(DrawCall::Kind::ellipse))
        {
            // Filled heads have a brush; the circle over an open hi-hat is a bare outline.
            if (call.brush.style() == Qt::NoBrush)
            {
                found.push_back(call);
            }
        }
        return found;
    };
    const auto plusLines = [](const RecordingCanvas& canvas)
    {
        std::vector<DrawCall> found;
        for (const DrawCall& call : linesOfWidth(canvas, 1.0))
        {
            // The marks over the hi-hat are centred at y 38, which separates the plus from other
            // thin lines.
            if (call.bounds.center().y() == 38.0)
            {
                found.push_back(call);
            }
        }
        return found;
    };
    {
        // The plus belongs to the closed hi-hat that follows an open one, so it appears over the
        // second note at 55 + 120 = 175, and the circle over the first, centred at 55.
        const auto canvas = draw(ItemList().note(0, 0.0, 0.25, 46).note(0, 0.25, 0.25, 42));
        const std::vector<DrawCall> circles = outlineCircles(*canvas);
        ASSERT_EQ(circles.size(), 1u);
        EXPECT_EQ(circles[0].bounds, QRectF(51.0, 34.0, 8.0, 8.0));
        const std::vector<DrawCall> plus = plusLines(*canvas);
        ASSERT_EQ(plus.size(), 2u);
        EXPECT_EQ(plus[0].bounds.center(), QPointF(175.0, 38.0));
    }
    {
        // Both at the same position: the closed note takes the circle away from the open one.
        const auto canvas = draw(ItemList().note(0, 0.0, 0.25, 46).note(0, 0.0, 0.25, 42));
        EXPECT_TRUE(outlineCircles(*canvas).empty()) << "an open hi-hat beside a closed one";
    }
}

TEST_F(SheetMusicNotesTest, GhostsOnlyInBarsWithoutATrendAndAccentsAbove100)
{
    const auto ghostArcs = [](const RecordingCanvas& canvas)
    {
        int count = 0;
        for (const DrawCall& call : canvas.ofKind(DrawCall::Kind::path))
        {
            // Pen width 0.5 marks the arcs of a ghost note, two for each note.
            count += call.pen.widthF() == 0.5 ? 1 : 0;
        }
        return count;
    };
    EXPECT_EQ(ghostArcs(*draw(ItemList().note(0, 0.0, 0.25, 38, 50))), 2);
    // The middle note is as soft as the ghost above, but the bar climbs from 60 to 70 and
    // therefore carries a hairpin instead.
    EXPECT_EQ(
        ghostArcs(*draw(
            ItemList().note(0, 0.0, 0.25, 38, 60).note(0, 0.25, 0.25, 38, 50).note(0, 0.5, 0.25, 38, 70))),
        0)
        << "a crescendo bar";

    // The lowest velocity above the limit of 100.
    const auto canvas = draw(ItemList().note(0, 0.0, 0.25, 38, 101));
    std::vector<DrawCall> accent;
    for (const DrawCall& call : linesOfWidth(*canvas, 1.5))
    {
        if (!vertical(call))
        {
            accent.push_back(call);
        }
    }
    ASSERT_EQ(accent.size(), 2u);
    // The upper stroke falls to the tip at (65, 40.5) and the lower one leads back from it, so the
    // wedge is 5 high at its open end.
    EXPECT_EQ(accent[0].line, QLineF(55.0, 38.0, 65.0, 40.5));
    EXPECT_EQ(accent[1].line, QLineF(65.0, 40.5, 55.0, 43.0));
}

TEST_F(SheetMusicNotesTest, DotsOfHeadsOnALineAreRaisedIntoTheSpace)
{
    const struct
    {
        int note;
        // A dot is 4 high, so its top is 2 above its centre. Heads at 94 and 84 sit on staff lines
        // and have their dots raised by 4 more; the one at 99 is already in a space.
        double dotTop;
    } cases[] = {{45, 94.0 - 2.0 - 4.0}, {38, 99.0 - 2.0}, {53, 84.0 - 2.0 - 4.0}};
    for (const auto& c : cases)
    {
        // 0.375 is a quarter and a half, the shortest way to a dotted note without flags or beams.
        const auto canvas = draw(ItemList().note(0, 0.0, 0.375, c.note));
        bool found = false;
        for (const DrawCall& call : canvas->ofKind(DrawCall::Kind::ellipse))
        {
            if (call.bounds.size() == QSizeF(4.0, 4.0))
            {
                found = true;
                EXPECT_EQ(call.bounds.top(), c.dotTop) << c.note;
            }
        }
        EXPECT_TRUE(found) << c.note;
    }
}

TEST_F(SheetMusicNotesTest, CrashAndChinaGetOneLedgerLineThroughTheirHead)
{
    const struct
    {
        int note;
        double y;
    } cases[] = {{49, 74.0}, {52, 64.0}, {57, 64.0}};
    for (const auto& c : cases)
    {
        const auto canvas = draw(ItemList().note(0, 0.0, 0.25, c.note));
        std::vector<double> ledgers;
        for (const DrawCall& call : linesOfWidth(*canvas, 1.0))
        {
            // The length of 12 picks ledger lines out from the long staff lines drawn with the
            // same pen.
            if (horizontal(call) && call.line.length() == 12.0)
            {
                ledgers.push_back(call.line.p1().y());
                EXPECT_EQ(call.line.p1().x(), 49.0);
            }
        }
        // Comparing the whole list also rules out a second line: the heads with a line at 64 get
        // none at 74.
        EXPECT_EQ(ledgers, std::vector<double>{c.y}) << c.note;
    }
}

TEST_F(SheetMusicNotesTest, ANoteWhoseBeatLiesPastTheBarIsDrawnAndRecordsNothing)
{
    ItemList list;
    // Beats of a 4/4 bar run from 0 to 3, so 4 and -1 both lie outside. The three twelfths would
    // otherwise make up a triplet and earn a number.
    list.note(0, 0.0, 0.75, 38)
        .noteInBeat(0, 0.75, 1.0 / 12.0, 38, 4)
        .noteInBeat(0, 0.8333, 1.0 / 12.0, 38, 4);
    list.noteInBeat(0, 0.9166, 1.0 / 12.0, 38, -1);
    const auto canvas = draw(list);
    int heads = 0;
    for (const DrawCall& call : canvas->ofKind(DrawCall::Kind::ellipse))
    {
        heads += call.bounds.width() > 12.0 ? 1 : 0;
    }
    // One head for the long note and three for the stray ones: being outside the bar stops the
    // grouping, not the drawing.
    EXPECT_EQ(heads, 4);
    EXPECT_TRUE(textsOf(*canvas, QStringLiteral("3")).empty()) << "no tuplet for a beat outside the bar";
}

// The rest glyphs: where each hangs below the top line, its flags and dot.
TEST_F(SheetMusicNotesTest, RestGlyphs)
{
    enum class Glyph
    {
        quarter,
        flags,
        block,
    };
    // For block rests the flags column holds a horizontal offset instead of a count: a whole rest
    // starts at x + 238, a half rest at x + 104.
    const struct
    {
        double duration;
        Glyph glyph;
        double offset; // below the top line
        int flags;     // flag circles; or for a block, x right of the rest's x
        bool dot;
    } cases[] = {
        {1.0, Glyph::block, 10.0, 238, false},      {0.5, Glyph::block, 16.0, 104, false},
        {0.25, Glyph::quarter, 6.0, 0, false},      {0.75, Glyph::quarter, 6.0, 0, false},
        {0.375, Glyph::quarter, 6.0, 0, true},      {0.125, Glyph::flags, 13.0, 1, false},
        {1.0 / 12.0, Glyph::flags, 13.0, 1, false}, {0.0625, Glyph::flags, 23.0, 2, false},
        {1.0 / 24.0, Glyph::flags, 23.0, 2, false}, {0.03125, Glyph::flags, 23.0, 3, false},
        {1.0 / 6.0, Glyph::flags, 6.0, 1, false},   {0.1875, Glyph::flags, 6.0, 1, false},
        {0.09375, Glyph::flags, 6.0, 1, false},
    };
    for (const auto& c : cases)
    {
        const double x = 100.0;
        RecordingCanvas canvas(600, 300);
        {
            QPainter painter(&canvas);
            // Multiples of a half bar, here 0.5 and 1.0, are block rests. The rest go to the other
            // function, 0.75 included, which is drawn as a quarter rest without a dot.
            if (std::fmod(c.duration, 0.5) != 0.0)
            {
                SheetMusicGlyphs::drawShortRest(painter, c.duration, QPointF(x - 5.0, 84.0));
            }
            else
            {
                SheetMusicGlyphs::drawLongRest(painter, TimeSignature{}, c.duration, QPointF(x - 30.0, 84.0));
            }
        }
        const std::vector<DrawCall> circles = canvas.ofKind(DrawCall::Kind::ellipse);
        switch (c.glyph)
        {
        case Glyph::block:
        {
            const std::vector<DrawCall> rects = canvas.ofKind(DrawCall::Kind::rect);
            ASSERT_EQ(rects.size(), 1u) << c.duration;
            // For the whole rest this is a 10 by 5 block at (338, 94), and for the half rest one
            // at (204, 100), 6 px lower.
            EXPECT_EQ(rects[0].bounds, QRectF(x + c.flags, 84.0 + c.offset, 10.0, 5.0)) << c.duration;
            break;
        }
        case Glyph::quarter:
        {
            const std::vector<DrawCall> paths = canvas.ofKind(DrawCall::Kind::path);
            ASSERT_FALSE(paths.empty()) << c.duration;
            EXPECT_NEAR(paths.back().bounds.top(), 84.0 + c.offset, 0.01) << c.duration;
            // The dot is the sole ellipse of a quarter rest, so 0.375 has one circle and 0.25
            // none.
            EXPECT_EQ(circles.size(), c.dot ? 1u : 0u) << c.duration;
            break;
        }
        case Glyph::flags:
            // Each flag ends in one round knob, so circles count flags. The assertion also keeps
            // the index below valid.
            ASSERT_EQ(int(circles.size()), c.flags) << c.duration;
            // The lowest flag's knob: (0, -1)-(5, 4) below the offset.
            EXPECT_EQ(circles[0].bounds, QRectF(x - 5.0, 84.0 + c.offset - 1.0, 5.0, 5.0)) << c.duration;
            break;
        }
    }
}

TEST_F(SheetMusicNotesTest, BarDynamicsFromTheFirstNoteOfEachPosition)
{
    const struct
    {
        // Trends need more than a difference between the first and last note: 75, 100, 50 ends 25
        // lower yet stays normal. An empty bar and a single note are normal too.
        std::vector<int> velocities;
        Dynamics expected;
    } cases[] = {
        {{60, 70}, Dynamics::crescendo},
        {{80, 80, 70}, Dynamics::decrescendo},
        {{75, 100, 50}, Dynamics::normal},
        {{60, 100, 75, 90}, Dynamics::crescendo},
        {{}, Dynamics::normal},
        {{64}, Dynamics::normal},
    };
    for (const auto& c : cases)
    {
        ItemList list;
        for (std::size_t k = 0; k < c.velocities.size(); ++k)
        {
            list.note(0, 0.125 * double(k), 0.125, 38, c.velocities[k]);
        }
        EXPECT_EQ(SheetMusicDynamics::calculateDynamics(list.items, 1, false),
                  std::vector<Dynamics>{c.expected});
        // With the last argument set, the same velocities give no trend at all, whatever the case
        // expects otherwise.
        EXPECT_EQ(SheetMusicDynamics::calculateDynamics(list.items, 1, true),
                  std::vector<Dynamics>{Dynamics::normal})
            << "jazz chapters";
    }
    // A second note at a position already kept does not count.
    ItemList chord;
    // The sequence read is 60, 60. Had the 90 of the second chord note counted, the velocities
    // would have gone up and down.
    chord.note(0, 0.0, 0.25, 36, 60).note(0, 0.0, 0.25, 38, 90).note(0, 0.25, 0.25, 38, 60);
    EXPECT_EQ(SheetMusicDynamics::calculateDynamics(chord.items, 1, false),
              std::vector<Dynamics>{Dynamics::normal});
}

TEST_F(SheetMusicNotesTest, OneHairpinCoversARunOfBarsWithOneTrend)
{
    ItemList list;
    for (int bar = 0; bar < 3; ++bar)
    {
        // Bars 0 and 1 rise from 60 to 70, bar 2 falls from 90 to 80, so the run breaks before the
        // last bar.
        const bool down = bar == 2;
        list.note(bar, 0.0, 0.25, 38, down ? 90 : 60).note(bar, 0.25, 0.25, 38, down ? 80 : 70);
    }
    const auto canvas = draw(list, 3, 4);
    const std::vector<DrawCall> hairpins = canvas->ofKind(DrawCall::Kind::polygon);
    ASSERT_EQ(hairpins.size(), 2u) << "the first two bars share one";
    EXPECT_EQ(hairpins[0].bounds, QRectF(QPointF(29.0 + 20.0, 139.0), QPointF(29.0 + 994.0, 149.0)));
    // The third bar starts two bar widths along, at 1072, and the hairpin follows with the same 49
    // px inset as the first.
    EXPECT_EQ(hairpins[1].bounds.left(), 2.0 * 536.0 + 29.0 + 20.0);
    const std::vector<DrawCall> cresc = textsOf(*canvas, QStringLiteral("Cresc."));
    ASSERT_EQ(cresc.size(), 1u);
    // 268 is half of one 536 px bar, so the word stands near the middle of the first bar, not of
    // the two-bar run.
    EXPECT_NEAR(textCentre(cresc[0]), 29.0 + 268.0, 0.01);
    EXPECT_TRUE(cresc[0].font.italic());
    EXPECT_EQ(textsOf(*canvas, QStringLiteral("Dim.")).size(), 1u);
}

TEST_F(SheetMusicNotesTest, AOneBarHairpinStartsAtItsFirstRampedNote)
{
    // The third argument is how far the first ramped note is into the bar, 120 px for the second
    // quarter. The last two are the bars covered and the bars in a row.
    const SheetMusicDynamics::Hairpin pin =
        SheetMusicDynamics::hairpin(QPointF(29.0, 144.0), TimeSignature{}, 480.0 * 0.25, true, 1, 2);
    ASSERT_EQ(pin.polylines.size(), 1u);
    const std::vector<QPointF>& line = pin.polylines[0];
    // 20 px of inset plus the 120 px offset. The points run lower end, tip, upper end, with the
    // ends 5 px either side of the centre line at 144.
    EXPECT_EQ(line[1], QPointF(29.0 + 140.0, 144.0)) << "the tip";
    EXPECT_EQ(line[0], QPointF(29.0 + 482.0, 149.0));
    EXPECT_EQ(line[2], QPointF(29.0 + 482.0, 139.0));
    EXPECT_EQ(pin.textCentre, 29.0 + 316.0);
    EXPECT_EQ(pin.textBottom, 144.0 + 24.0);

    // Longer than the row: the rest continues a row lower, a row's width back.
    const SheetMusicDynamics::Hairpin wrapped =
        SheetMusicDynamics::hairpin(QPointF(536.0 + 29.0, 144.0), TimeSignature{}, 0.0, false, 2, 2);
    // Two bars starting at the second place of a two-bar row: one fits and the other wraps, so the
    // shape is made twice.
    ASSERT_EQ(wrapped.polylines.size(), 2u);
    // The copy is moved back by 1092 and down by 150, so it starts at x -507, left of the page,
    // and its later part falls on the next row.
    EXPECT_EQ(wrapped.polylines[1][0], QPointF(536.0 + 29.0 - 1092.0 + 20.0, 144.0 + 150.0 - 5.0));
    EXPECT_EQ(wrapped.text, QStringLiteral("Dim."));
}

TEST_F(SheetMusicNotesTest, TupletNumbersAndBrackets)
{
    const auto bracketLines = [](const RecordingCanvas& canvas)
    {
        std::vector<DrawCall> found;
        for (const DrawCall& call : linesOfWidth(canvas, 1.0))
        {
            // Bracket lines share pen width 1 with staff and ledger lines; the height of 46, above
            // the beams, singles them out.
            if (horizontal(call) && call.line.p1().y() == 46.0)
            {
                found.push_back(call);
            }
        }
        return found;
    };
    {
        // Three eighth triplets: 3 over the middle note, no bracket.
        const double t = 1.0 / 12.0;
        const auto canvas = draw(ItemList().note(0, 0.0, t, 38).note(0, t, t, 38).note(0, 2 * t, t, 38));
        const std::vector<DrawCall> three = textsOf(*canvas, QStringLiteral("3"));
        ASSERT_EQ(three.size(), 1u);
        // The middle note is at 55 + 40 = 95 and its stem at 100, where the number is centred.
        EXPECT_NEAR(textCentre(three[0]), 100.0, 0.01);
        EXPECT_EQ(three[0].font.pixelSize(), 14);
        EXPECT_TRUE(three[0].font.italic() && three[0].font.bold());
        EXPECT_TRUE(bracketLines(*canvas).empty());
    }
    {
        // A quarter triplet and an eighth triplet: 3 with a bracket of ±40.
        const auto canvas = draw(ItemList().note(0, 0.0, 1.0 / 6.0, 38).note(0, 1.0 / 6.0, 1.0 / 12.0, 38));
        ASSERT_EQ(textsOf(*canvas, QStringLiteral("3")).size(), 1u);
        const std::vector<DrawCall> bracket = bracketLines(*canvas);
        ASSERT_EQ(bracket.size(), 2u);
        // The bracket reaches from 59.5 to 140.5 and leaves 10 px free on each side of the number
        // at 100.
        EXPECT_EQ(bracket[0].line, QLineF(100.0 - 40.5, 46.0, 100.0 - 10.0, 46.0));
        EXPECT_EQ(bracket[1].line, QLineF(100.0 + 10.0, 46.0, 100.0 + 40.5, 46.0));
    }
    {
        // Six sixteenth triplets in a triplet section (bar 1; bar 0 and
        // the rest of bar 1 hold eighth triplets): 6 shifted 10, no bracket.
        ItemList list;
        const double t = 1.0 / 12.0;
        for (int k = 0; k < 12; ++k)
        {
            // Twelve eighth triplets fill bar 0, since 12 * 1/12 = 1.
            list.note(0, k * t, t, 38);
        }
        for (int k = 0; k < 6; ++k)
        {
            list.note(1, k / 24.0, 1.0 / 24.0, 38);
        }
        // Starts at 3 because six notes of 1/24 have already filled the first quarter of the bar.
        for (int k = 3; k < 12; ++k)
        {
            list.note(1, k * t, t, 45);
        }
        // The marker lasts 4 s, which is both bars, and yields the single triplet section checked
        // next.
        const auto canvas = draw(list, 2, 2, {{0.0, 10, 4.0}});
        ASSERT_EQ(notation->notes.tripletSections(), std::vector<bool>{true});
        const std::vector<DrawCall> six = textsOf(*canvas, QStringLiteral("6"));
        ASSERT_EQ(six.size(), 1u);
        // Bar 1 begins at 536. The number would be centred at 100 within it, as in the cases
        // above, and moves 10 further right.
        EXPECT_NEAR(textCentre(six[0]), 536.0 + 110.0, 0.01);
        std::vector<DrawCall> secondBar;
        for (const DrawCall& call : bracketLines(*canvas))
        {
            // Looks at the first quarter of bar 1, from 591 to 711, because the rest of the page
            // is not what this case is about.
            if (call.line.p1().x() > 536.0 + 55.0 && call.line.p1().x() < 536.0 + 175.0)
            {
                secondBar.push_back(call);
            }
        }
        EXPECT_TRUE(secondBar.empty());
    }
}

// Nothing here compares the drawing itself; the test fails if an image cannot be saved. Items are
// written bar by bar, and the durations in each voice have to add up to 1, so a change to one
// group needs a matching change to its neighbours.
TEST_F(SheetMusicNotesTest, APageWithEveryMarkForAPersonToLookAt)
{
    ItemList list;
    // Bar 1: hi-hat eighths over kick and snare, an open hi-hat closing,
    // an accent, a flam and a ghost note.
    for (int k = 0; k < 8; ++k)
    {
        // The open hi-hat at k = 3 is followed by a closed one at k = 4, which therefore gets the
        // closing mark along with the accent of velocity 110.
        list.note(0, k * 0.125, 0.125, k == 3 ? 46 : 42, k == 4 ? 110 : 90);
    }
    list.note(0, 0.0, 0.25, 36).note(0, 0.25, 0.25, 38, 90, true).note(0, 0.5, 0.125, 36);
    list.note(0, 0.625, 0.125, 38, 50).note(0, 0.75, 0.25, 38);
    // Bar 2: sixteenths, a sixteenth and a dotted eighth, a thirty-second
    // group, a dotted quarter with crash and china.
    for (int k = 0; k < 4; ++k)
    {
        list.note(1, k * 0.0625, 0.0625, 38);
    }
    // 0.0625 + 0.1875 completes the second quarter, so the next group can start at 0.5.
    list.note(1, 0.25, 0.0625, 45).note(1, 0.3125, 0.1875, 50);
    for (int k = 0; k < 4; ++k)
    {
        list.note(1, 0.5 + k * 0.03125, 0.03125, 41);
    }
    list.rest(1, 0.625, 0.125);
    list.note(1, 0.75, 0.25, 49).note(1, 0.75, 0.25, 36);
    // Bar 3: triplets and sextuplets, then rests.
    const double t = 1.0 / 12.0;
    list.note(2, 0.0, t, 38).note(2, t, t, 38).note(2, 2 * t, t, 38);
    // A quarter triplet and an eighth triplet, 1/6 + 1/12 = 0.25, the mix that needs a bracket.
    list.note(2, 0.25, 1.0 / 6.0, 50).note(2, 0.25 + 1.0 / 6.0, t, 45);
    for (int k = 0; k < 6; ++k)
    {
        list.note(2, 0.5 + k / 24.0, 1.0 / 24.0, 42);
    }
    list.rest(2, 0.75, 0.0625).note(2, 0.8125, 0.0625, 52).rest(2, 0.875, 0.125);
    // Bar 4: a crescendo over quarters; bar 5 rests; bar 6 a diminuendo.
    for (int k = 0; k < 4; ++k)
    {
        // Velocities 60, 70, 80, 90 on the snare; the ride at the same positions stays at 90 and
        // comes second, so the trend is read from the snare.
        list.note(3, k * 0.25, 0.25, 38, 60 + 10 * k).note(3, k * 0.25, 0.25, 51, 90);
    }
    // 0.5 + 0.25 + 0.125 + 0.0625 + 0.0625 = 1, a bar of rests in falling lengths.
    list.rest(4, 0.0, 0.5)
        .rest(4, 0.5, 0.25)
        .rest(4, 0.75, 0.125)
        .rest(4, 0.875, 0.0625)
        .rest(4, 0.9375, 0.0625);
    for (int k = 0; k < 4; ++k)
    {
        list.note(5, k * 0.25, 0.25, 43, 110 - 10 * k).note(5, k * 0.25, 0.25, 44, 90);
    }
    list.rest(6, 0.0, 1.0);
    // Seven bars of 2 s, matching bars 0 to 6 of the list. At two to a row they take four rows,
    // which fit the height of 620.
    song({}, kNotes44, kNotes120, 14.0);
    HandmadeNotation page(list.items);
    SheetMusicPainterInputs in = inputs(2);
    in.notation = &page;
    in.position = 0.6;
    in.beatPhase = -0.4;
    saveScreenshot(render(in, QSize(1116, 620)), QStringLiteral("sheet_music_notation"));
    // The same logical page with twice the pixels, 2232 by 1240, to show fine lines more clearly.
    saveScreenshot(render(in, QSize(1116, 620), 2.0), QStringLiteral("sheet_music_notation@2x"));
}

} // namespace
} // namespace kadenzo::test
