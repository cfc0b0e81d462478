// The sheet-music page as drawn: on a canvas that records the draw calls,
// and on images saved under build/screenshots/ for a person to look at.
#include "sheet_music_fixture.h"

#include "utils/painters/sheet_music_notation.h"
#include "utils/painters/sheet_music_painter.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kadenzo::test
{
namespace
{

// Paints small songs and checks the page by the geometry, pens, fonts and colours of the draw
// calls. A test calls song() first, after which the model holds the bars, then takes inputs() for
// a number of bars per row, adjusts fields such as the position or target row, and hands them to
// record() for draw calls or render() for pixels. The expected numbers share one grid: at 4/4 and
// 120 BPM a bar lasts 2 seconds, bars start 536 apart, and a bar's items span 480 of that. Note
// colours are asked of the painter directly.
const QList<TimeSignature> k44{TimeSignature{0.0, 4, 4}};
const QList<Tempo> k120{Tempo{0.0, 120.0}};

// Compares exactly, so a line with the slightest slope counts as not horizontal.
bool isHorizontal(const DrawCall& call)
{
    return call.line.p1().y() == call.line.p2().y();
}

// Matches the whole text and returns copies in the order of canvas.texts(), so the result may be
// indexed and outlives the canvas.
std::vector<DrawCall> textsNamed(const RecordingCanvas& canvas, const QString& text)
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

class SheetMusicPainterTest : public SheetMusicFixture
{
};

// Ten seconds at 2 seconds a bar make five bars; the model lists six times because the end of the
// last bar is one of them. Two per row gives rows of 2, 2 and 1.
TEST_F(SheetMusicPainterTest, FiveBarsTwoPerRowMakeThreeRowsOfStaff)
{
    song({{0.0, 38}}, k44, k120, 10.0);
    ASSERT_EQ(model->barTimestamps().size(), 6);
    const auto canvas = record(inputs(2));

    std::vector<double> staffEnds;
    std::vector<double> staffTops;
    for (const DrawCall& call : canvas->lines())
    {
        // Width 1 together with a start at x 0 singles out the staff lines.
        if (isHorizontal(call) && call.pen.widthF() == 1.0 && call.line.p1().x() == 0.0)
        {
            staffEnds.push_back(call.line.p2().x());
            staffTops.push_back(call.line.p1().y());
        }
    }
    ASSERT_EQ(staffEnds.size(), 15u) << "five lines per row";
    // A staff runs 21 past its last bar: 2 × 536 + 21 = 1093 for the ten lines of the two full
    // rows, 536 + 21 = 557 for the row with one bar.
    EXPECT_EQ(std::count(staffEnds.begin(), staffEnds.end(), 1093.0), 10);
    EXPECT_EQ(std::count(staffEnds.begin(), staffEnds.end(), 557.0), 5);
    EXPECT_EQ(staffTops.front(), 84.0);
    // The lowest line of all: the third row lies 300 below the first, and the five lines of a
    // staff span 40.
    EXPECT_EQ(*std::max_element(staffTops.begin(), staffTops.end()), 84.0 + 300.0 + 40.0);

    // Bar lines: four plain ones, and the end bar line (thin and thick)
    // closing the last bar, alone in the third row.
    int plain = 0;
    int thick = 0;
    for (const DrawCall& call : canvas->lines())
    {
        // 40 is the staff's height, so shorter vertical strokes stay out of both counts.
        if (!isHorizontal(call) && call.line.length() >= 40.0)
        {
            // The thin half of the end bar line has width 2 as well, hence 4 + 1 = 5 below.
            plain += call.pen.widthF() == 2.0 ? 1 : 0;
            thick += call.pen.widthF() == 5.0 ? 1 : 0;
            if (call.pen.widthF() == 5.0)
            {
                EXPECT_EQ(call.line.p1(), QPointF(555.0, 300.0 + 83.5));
            }
        }
    }
    EXPECT_EQ(plain, 5);
    EXPECT_EQ(thick, 1);
    // Bar numbers 1 to 5; the time signature once, on the first bar.
    for (int bar = 1; bar <= 5; ++bar)
    {
        // Texts are matched whole, so a tempo label never counts as a number. The 4 comes from one
        // bar number and the two figures of 4/4; a signature repeated on another bar would raise
        // it to 5.
        EXPECT_EQ(textsNamed(*canvas, QString::number(bar)).size(), bar == 4 ? 3u : 1u)
            << bar << " (4 is also the time signature's)";
    }
    const std::vector<DrawCall> fours = textsNamed(*canvas, QStringLiteral("4"));
    // The count above would also accept figures in a text font, so at least one must use the score
    // font.
    EXPECT_TRUE(std::any_of(fours.begin(), fours.end(),
                            [](const DrawCall& c)
                            { return c.font.family() == SheetMusicPainter::kScoreFontFamily; }));
}

// The label shows whole beats per minute, so a mark drawn for 120.3 would turn up as a second " =
// 120 BPM".
TEST_F(SheetMusicPainterTest, TempoMarksOneMarkPerTempoAndMovedPastASectionLabel)
{
    const QList<Tempo> tempos{{0.0, 120.0}, {0.5, 120.3}, {2.0, 90.0}};
    song({{0.0, 38}}, k44, tempos, 4.0);
    SheetMusicPainterInputs in = inputs(2);
    std::unique_ptr<RecordingCanvas> canvas = record(in);
    std::vector<DrawCall> marks = textsNamed(*canvas, QStringLiteral(" = 120 BPM"));
    ASSERT_EQ(marks.size(), 1u) << "120.3 is the same mark";
    // The mark's note head stands at B + 29 (bar 0: B = 0), its stem at + 5.
    const auto stemAt = [&](double x)
    {
        // The canvas variable is captured by reference: once it is reassigned below, the same
        // lambda searches the new page.
        const std::vector<DrawCall> lines = canvas->lines();
        return std::any_of(lines.begin(), lines.end(),
                           [&](const DrawCall& c) {
                               // Pen width 1.5 and a start at y 29 identify the stem; x gets a
                               // tolerance because the expected place comes from a division or a
                               // measured text width.
                               return c.pen.widthF() == 1.5 && std::abs(c.line.p1().x() - (x + 5.0)) < 1e-6 &&
                                      c.line.p1().y() == 29.0;
                           });
    };
    EXPECT_TRUE(stemAt(29.0));
    EXPECT_EQ(marks[0].at.x(), 38.0) << "text 9 right of the head";
    EXPECT_EQ(textsNamed(*canvas, QStringLiteral(" = 90 BPM")).size(), 1u);
    // The second bar's mark stands where its tempo starts in the bar.
    const QList<double>& bars = model->barTimestamps();
    ASSERT_EQ(bars.size(), 3);
    // 536 is the second bar's origin and 480 the width its time is spread over. Three beats at
    // 120.3 last about 1.496 seconds, not 1.5, so the bar can start just before the tempo does at
    // 2.0; the model's own times give the exact fraction.
    EXPECT_TRUE(stemAt(536.0 + 29.0 + 480.0 * (2.0 - bars[1]) / (bars[2] - bars[1])));

    // A section starting at the bar: the mark moves right by the label's width + 40.
    song({{0.0, 10, 2.0}, {0.0, 38}}, k44, tempos, 4.0);
    in = inputs(2);
    canvas = record(in);
    Midi chorus;
    chorus.note = 10;
    // Measured rather than written down, since the width of a text depends on the font in use.
    const double label = SheetMusicPainter(in).getPainter(chorus).width();
    ASSERT_GT(label, 20.0);
    EXPECT_TRUE(stemAt(29.0 + label + 40.0));
    // Rules out a second mark left behind at the unshifted place.
    EXPECT_FALSE(stemAt(29.0));
}

// Two sections start together at 0.0, while the rit. at 2.0 and the bridge at 2.5 both fall in the
// second bar, which runs from 2.0 to 4.0.
TEST_F(SheetMusicPainterTest, SectionLabelsBoxedOneHundredApartAndRitardandoInItalics)
{
    song({{0.0, 4, 2.0}, {0.0, 10, 2.0}, {2.0, 29, 0.5}, {2.5, 16, 1.5}, {0.0, 38}}, k44, k120, 6.0);
    const auto canvas = record(inputs(2));

    const std::vector<DrawCall> verse = textsNamed(*canvas, QStringLiteral("Verse"));
    const std::vector<DrawCall> chorus = textsNamed(*canvas, QStringLiteral("Chorus"));
    ASSERT_EQ(verse.size(), 1u);
    ASSERT_EQ(chorus.size(), 1u);
    EXPECT_EQ(verse[0].at.x(), 35.0);
    EXPECT_EQ(chorus[0].at.x(), 135.0) << "a second label at one bar start stands 100 further right";
    EXPECT_TRUE(verse[0].font.bold());

    const std::vector<DrawCall> rit = textsNamed(*canvas, QStringLiteral("rit."));
    ASSERT_EQ(rit.size(), 1u);
    EXPECT_TRUE(rit[0].font.italic());
    EXPECT_EQ(rit[0].at.x(), 536.0 + 35.0);
    const std::vector<DrawCall> bridge = textsNamed(*canvas, QStringLiteral("Bridge"));
    ASSERT_EQ(bridge.size(), 1u);
    // Had the rit. taken a label place, the bridge would stand 100 further right, at 536 + 135.
    EXPECT_EQ(bridge[0].at.x(), 536.0 + 35.0) << "rit. does not make a labelled bar";

    // Boxes around the section names only.
    const std::vector<DrawCall> boxes = canvas->ofKind(DrawCall::Kind::rect);
    // Three boxes for four labels. A box starts 10 left of its text, as 25 against 35.
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].bounds.left(), 25.0);
    EXPECT_EQ(boxes[1].bounds.left(), 125.0);
    EXPECT_EQ(boxes[2].bounds.left(), 536.0 + 25.0);
    // The first bar announces the section that starts with the next one.
    const std::vector<DrawCall> lines = canvas->lines();
    // The line stands 15 right of the second bar's origin at 536 and covers the staff's full
    // height, 84 to 124.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [](const DrawCall& c) {
                                return c.line.p1() == QPointF(551.0, 84.0) &&
                                       c.line.p2() == QPointF(551.0, 124.0);
                            }));
}

// Draws a black band over the item area of every bar it is handed: shows
// where the notation passes draw and lets the fade be measured.
class BandNotation : public SheetMusicNotation
{
public:
    // Never reset, so another paint with the same object adds to all three records.
    int paints = 0;
    std::vector<int> bars;
    // Runs parallel to bars: entries with the same index come from the same drawBar call.
    std::vector<bool> colouring;

    void beginPaint(const SheetMusicPainter&) override { ++paints; }
    void drawDynamics(QPainter&, const SheetMusicBarContext&) override {}
    void drawBar(QPainter& canvas, const SheetMusicBarContext& bar) override
    {
        // The bar whose items are drawn, which for the preview differs from the bar's place on the
        // page.
        bars.push_back(bar.frame.itemsBar);
        colouring.push_back(bar.colourByJudgement);
        // Reaches from 90 to 110 below the row's top and from 55 to 535 right of the bar's origin;
        // the pixel probes 100 below a row's top rely on this.
        canvas.fillRect(QRectF(bar.frame.origin + 55.0, bar.frame.rowTop + 90.0, 480.0, 20.0), Qt::black);
    }
};

// At 2 seconds a bar the loop starts with bar 2, counted from 0. Lasting 4 seconds it covers bars
// 2 and 3, a single row; lasting 8 it covers bars 2 to 5, and bar 2 is drawn once more in the row
// after them.
TEST_F(SheetMusicPainterTest, AGuidedLoopLongerThanARowPreviewsItsStartFadingOut)
{
    Midi loop;
    loop.note = 10;
    loop.timestamp = 4.0;
    song({{0.0, 38}, {4.0, 36}}, k44, k120, 16.0);

    for (const double length : {4.0, 8.0})
    {
        loop.duration = length;
        SheetMusicPainterInputs in = inputs(2);
        in.guided = {true, loop};
        // Equal rows mean that no row change is under way; row 1, with bars 2 and 3, is at the top
        // of the page.
        in.targetRow = 1;
        in.previousRow = 1;
        BandNotation notation;
        in.notation = &notation;
        const auto canvas = record(in);
        const std::vector<DrawCall> images = canvas->ofKind(DrawCall::Kind::image);
        if (length == 4.0)
        {
            EXPECT_TRUE(images.empty()) << "a two-bar loop shows no repeat bar";
            continue;
        }
        ASSERT_EQ(images.size(), 1u);
        // These records are read before render() below, which paints through the same notation and
        // would add to them.
        EXPECT_EQ(notation.paints, 1);
        EXPECT_EQ(notation.bars, (std::vector<int>{2, 3, 4, 5, 2}))
            << "the repeat bar draws the loop's first bar";
        EXPECT_FALSE(notation.colouring.back()) << "the preview is not coloured by judgement";
        // Bar index 2 carries the number 3.
        EXPECT_EQ(textsNamed(*canvas, QStringLiteral("3")).size(), 1u)
            << "the repeat bar's number goes into its picture, not onto the page";

        // Rendered: the band fades from left to right.
        const QImage page = render(in, QSize(1200, 800));
        saveScreenshot(page, QStringLiteral("sheet_music_guided_repeat_bar"));
        const int y = 300 + 100;
        // 0 for white and 255 for black.
        const auto darkness = [&](int x) { return 255 - qGray(page.pixel(x, y)); };
        EXPECT_GT(darkness(60), 200);
        EXPECT_GT(darkness(60), darkness(300));
        EXPECT_GT(darkness(300), darkness(500));
        // Five pixels before the band ends at 535, next to nothing of it may remain.
        EXPECT_LT(darkness(530), 20);
        // The loop itself is drawn solid.
        EXPECT_GT(255 - qGray(page.pixel(500, 100)), 230);
    }
}

TEST_F(SheetMusicPainterTest, CursorOfTheLastSixteenthOfARowAndItsColours)
{
    song({{0.0, 38}}, k44, k120, 8.0);
    SheetMusicPainterInputs in = inputs(2);
    in.currentBarIndex = 1;
    // Counted in beats: 4 × 1.953125 = 7.8125. The last sixteenth of bar 1 begins at 0.9375 of the
    // bar, and the last term goes a quarter of the way into it.
    in.position = 4.0 * (1.0 + 0.9375 + 0.0625 / 4.0);
    const auto cursorOf = [&](const SheetMusicPainterInputs& inputs)
    {
        const auto canvas = record(inputs);
        for (const DrawCall& call : canvas->lines())
        {
            // The cursor is recognised by its pen width of 11.
            if (call.pen.widthF() == 11.0)
            {
                EXPECT_EQ(call.pen.capStyle(), Qt::RoundCap);
                return call;
            }
        }
        // A lambda that returns a value cannot use the ASSERT macros, so the failure is recorded
        // and an empty call returned.
        ADD_FAILURE() << "no cursor";
        return DrawCall{};
    };
    const DrawCall fading = cursorOf(in);
    // 480 × 1.953125 = 937.5 for the bars' time, 55 up to the first item and 56 for the gap after
    // bar 0. The eased term is the share of a further 56 that is crossed during the last
    // sixteenth.
    EXPECT_NEAR(fading.line.p1().x(),
                480.0 * 1.953125 + 55.0 + 56.0 + SheetMusicLayout::easeInOut(0.25) * 56.0, 1e-6);
    // 0.75 × 0.68 = 0.51, and 0.51 × 255 is about 130, the leading 0x82.
    EXPECT_EQ(fading.pen.color().rgba(), 0x821779FFu) << "blue at 0.75 × 0.68";
    in.pauseAssist = true;
    // rgb() reports full alpha whatever the pen's own is, so the fade plays no part here.
    EXPECT_EQ(cursorOf(in).pen.color().rgb(), 0xFF2F8400u) << "green in wait mode";
}

// Event 0 stays without a judgement, and event 3 is judged for the replay checks at the end.
TEST_F(SheetMusicPainterTest, NotesAreColouredByTheirLastValidHit)
{
    song({{0.0, 38}, {0.5, 38}, {1.0, 38}, {1.5, 36}}, k44, k120, 2.0);
    const QList<Midi> events = model->songEvents();
    model->addPerfectHit(events[1], nullptr);
    model->addMissedNote(events[2], nullptr, 1.0);
    model->addPerfectHit(events[3], nullptr);
    const SheetMusicPainter painter(inputs(1));
    struct Case
    {
        const char* name;
        int event;
        bool colouring;
        quint32 colour;
    };
    const Case cases[] = {
        {"no hit", 0, true, SheetMusicLayout::kBlack},
        {"perfect", 1, true, SheetMusicLayout::kPerfect},
        {"missed", 2, true, SheetMusicLayout::kMissed},
        {"colouring off", 1, false, SheetMusicLayout::kBlack},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(painter.noteColour(events[c.event], c.colouring, 0.0), c.colour) << c.name;
    }
    // The brush runs from black into the colour.
    const QBrush brush = painter.calculateGradientShader(events[1], true, 99.0, 0.0);
    // A plain brush has no gradient and returns null here. The pointer belongs to the brush, which
    // is why the brush is kept in a variable.
    ASSERT_NE(brush.gradient(), nullptr);
    EXPECT_EQ(brush.gradient()->stops().constLast().second.rgba(), SheetMusicLayout::kPerfect);
    EXPECT_EQ(painter.calculateGradientShader(events[0], true, 99.0, 0.0).color().rgba(),
              SheetMusicLayout::kBlack);

    // Replayed in performance after a pause: grey until the paused position.
    model->setReplayRange(1.0, 1.6);
    const SheetMusicPainter replaying(inputs(1));
    // The event at 1.5 lies inside the range 1.0 to 1.6: grey at 1.2, and in its own colour once
    // the position reaches 1.6. The event at 0.5 lies before the range and keeps its colour.
    EXPECT_EQ(replaying.noteColour(events[3], true, 1.2), SheetMusicLayout::kReplayed);
    EXPECT_EQ(replaying.noteColour(events[3], true, 1.6), SheetMusicLayout::kPerfect);
    EXPECT_EQ(replaying.noteColour(events[1], true, 1.2), SheetMusicLayout::kPerfect) << "played before";
}

// The judged event and the tempo mark both belong to time 0.0, so a mark painted with that note's
// brush would take on its colour.
TEST_F(SheetMusicPainterTest, TheTempoMarkStaysBlackWhenTheSongsFirstEventIsJudged)
{
    song({{0.0, 38}, {0.5, 38}}, k44, k120, 2.0);
    model->addPerfectHit(model->songEvents()[0], nullptr);
    const auto canvas = record(inputs(1));
    const std::vector<DrawCall> heads = canvas->ofKind(DrawCall::Kind::ellipse);
    ASSERT_EQ(heads.size(), 1u) << "the tempo mark's head";
    // A gradient brush fails here whatever its plain colour says.
    EXPECT_EQ(heads[0].brush.style(), Qt::SolidPattern);
    EXPECT_EQ(heads[0].brush.color().rgba(), SheetMusicLayout::kBlack);
}

// With no events and a length of 0 the painter has no bar to place anything by, yet it must get
// through and still draw the cursor.
TEST_F(SheetMusicPainterTest, NothingButTheCursorWithoutBars)
{
    song({}, k44, k120, 0.0);
    const auto canvas = record(inputs(2));
    ASSERT_EQ(canvas->calls().size(), 1u);
    EXPECT_EQ(canvas->calls()[0].pen.widthF(), 11.0);
}

// The song's length follows from its bars: four of 4/4 at 120 BPM take 8 seconds, two of 3/4 at
// 100 BPM take 2 × 1.8 = 3.6, together 11.6.
TEST_F(SheetMusicPainterTest, PagesForAPersonToLookAt)
{
    // Four bars of 4/4 and two of 3/4 with sections, a ritardando and a
    // tempo change, two bars per row, the cursor on the second beat.
    song({{0.0, 1, 4.0}, {4.0, 10, 4.0}, {6.0, 29, 2.0}, {8.0, 16, 3.0}, {0.0, 38}},
         {{0.0, 4, 4}, {8.0, 3, 4}}, {{0.0, 120.0}, {8.0, 100.0}}, 11.6);
    SheetMusicPainterInputs in = inputs(2);
    in.position = 1.0;
    in.beatPhase = -0.6;
    saveScreenshot(render(in, QSize(1116, 480)), QStringLiteral("sheet_music_page"));
    saveScreenshot(render(in, QSize(1116, 480), 2.0), QStringLiteral("sheet_music_page@2x"));

    // Mid-way through a row change, in wait mode.
    in.currentBarIndex = 2;
    // Bar 2 starts at beat 8, so this is half a beat into the first bar of row 1, the row being
    // moved to.
    in.position = 8.5;
    in.previousRow = 0;
    in.targetRow = 1;
    in.animationValue = 0.5;
    in.pauseAssist = true;
    saveScreenshot(render(in, QSize(1116, 480)), QStringLiteral("sheet_music_row_change"));
}

} // namespace
} // namespace kadenzo::test
