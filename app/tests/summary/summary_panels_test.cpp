// The result panels as the summary and the statistics screens show them:
// their headers, folding, view buttons, legend, section selection and the
// tension rods' build-up, stepped on a manual clock.
#include "models/state/animated_image_model.h"
#include "summary_test_support.h"
#include "support/manual_clock.h"
#include "utils/painters/summary_progress_graph_painter.h"
#include "widgets/buttons/image_button.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/play_along/scrubber/big_scrubber_widget.h"
#include "widgets/play_along/summary/chapter_tension_rods_widget.h"
#include "widgets/play_along/summary/dynamic_consistency_graph.h"
#include "widgets/play_along/summary/dynamic_consistency_item.h"
#include "widgets/play_along/summary/dynamic_consistency_summary_graph.h"
#include "widgets/play_along/summary/dynamic_consistency_type_row.h"
#include "widgets/play_along/summary/graph_reveal.h"
#include "widgets/play_along/summary/summary_dynamic_consistency_widget.h"
#include "widgets/play_along/summary/summary_panel.h"
#include "widgets/play_along/summary/summary_progress_widget.h"
#include "widgets/play_along/summary/summary_section_widget.h"
#include "widgets/play_along/summary/summary_timing_widget.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace kadenzo::test
{
namespace
{

// Header percentages are expected in this green from 60% up and in the red below that. The same
// red marks a fallen score in the progress panel.
const QColor kGood(0x2F, 0x84, 0x00);
const QColor kBad(0xD5, 0x00, 0x00);

// Half the header height keeps the click on the header whether the body is folded or open. On
// panels that are always open the click must change nothing.
void pressHeader(SummaryPanel* panel)
{
    QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(40, panel->headerHeight() / 2));
}

// The position in the list becomes the item's type, so the order of the counts matters. The ratio
// and the note count of 100 are set independently and need not agree with the counts.
SummaryTimingAccuracy timingOf(double ratio, QList<int> counts)
{
    SummaryTimingAccuracy timing;
    timing.ratio = ratio;
    timing.noteCount = 100;
    for (int i = 0; i < counts.size(); ++i)
    {
        timing.items.append({SummaryTimingAccuracyType(i), counts[i]});
    }
    return timing;
}

struct TimingCase
{
    double ratio;
    const char* text;
    QColor color;
};

class TimingHeader : public testing::TestWithParam<TimingCase>
{
};

// The colour follows the unrounded ratio or the truncated text alike: 0.599 gives 59% in red,
// while 0.6 gives 60% in green.
TEST_P(TimingHeader, PercentageAndColour)
{
    ManualClock clock;
    SummaryTimingWidget widget(
        timingOf(GetParam().ratio, {1, 2, 3, 4, 5, 6}), [] {}, {}, 16, clock);
    EXPECT_EQ(widget.panel()->trailingText(), QString::fromLatin1(GetParam().text));
    EXPECT_EQ(widget.panel()->trailingColor(), GetParam().color);
    // What the header paints is what it says it shows.
    EXPECT_EQ(widget.panel()->accessibleName(),
              QStringLiteral("Timing Accuracy, ") + QString::fromLatin1(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(Ratios, TimingHeader,
                         testing::Values(TimingCase{1.004, "100%", kGood}, TimingCase{0.599, "59%", kBad},
                                         TimingCase{0.6, "60%", kGood}));

// Passing a toggle callback makes the panel foldable and starts it closed. The reveal is timed
// from creation even while closed, then starts over when the header is pressed.
TEST(TimingPanel, FoldsOpenAndRevealsAgain)
{
    ManualClock clock;
    int toggles = 0;
    SummaryTimingWidget widget(
        timingOf(0.7, {3, 40, 5, 6, 2, 1}), [&] { ++toggles; }, {}, 16, clock);
    showAt(widget, {400, 320});
    EXPECT_FALSE(widget.isOpen());
    // The target height is checked because the body's own height is animated and only reaches it
    // once that animation is finished.
    EXPECT_EQ(widget.panel()->targetBodyHeight(), 0);
    clock.advance(600);
    EXPECT_EQ(widget.revealAnimation()->state(), QAbstractAnimation::Running);
    // The first reveal is completed before the press, so the return to 0 below is a real reset and
    // not the untouched starting value.
    finish(*widget.revealAnimation());

    pressHeader(widget.panel());
    EXPECT_TRUE(widget.isOpen());
    EXPECT_EQ(toggles, 1);
    EXPECT_EQ(widget.panel()->targetBodyHeight(), 220);
    EXPECT_TRUE(widget.panel()->isChevronUp());
    // Reset at once, run again 600 ms later.
    EXPECT_DOUBLE_EQ(widget.revealAnimation()->currentValue().toDouble(), 0.0);
    // Stopping one millisecond short and then adding it pins the delay at exactly 600 ms, counted
    // from the press.
    clock.advance(599);
    EXPECT_NE(widget.revealAnimation()->state(), QAbstractAnimation::Running);
    clock.advance(1);
    EXPECT_EQ(widget.revealAnimation()->state(), QAbstractAnimation::Running);
    finish(*widget.revealAnimation());
    finish(*widget.panel()->bodyAnimation());
    saveScreenshot(widget, QStringLiteral("summary_timing_panel"));
}

TEST(TimingPanel, AChangedTimingReplaysTheReveal)
{
    ManualClock clock;
    SummaryTimingWidget widget(timingOf(0.7, {3, 40, 5, 6, 2, 1}), {}, {}, 24, clock);
    clock.advance(600);
    finish(*widget.revealAnimation());
    // An equal timing must not replay anything, so refreshing with the same data causes no
    // flicker.
    widget.setTiming(timingOf(0.7, {3, 40, 5, 6, 2, 1}));
    EXPECT_NE(widget.revealAnimation()->state(), QAbstractAnimation::Running);
    widget.setTiming(timingOf(0.7, {3, 41, 5, 6, 2, 1}));
    // One count going from 40 to 41 is enough. The clock has not moved since, so this replay
    // starts at once, without the 600 ms delay.
    EXPECT_EQ(widget.revealAnimation()->state(), QAbstractAnimation::Running);
}

TEST(TimingPanel, AlwaysOpenWithAnInfoButtonOnTheStatisticsScreens)
{
    ManualClock clock;
    QStringList opened;
    // An empty toggle callback makes the panel permanently open, and the other callback supplies
    // the info button with something to call.
    SummaryTimingWidget widget(
        timingOf(0.64, {120, 30, 22, 14, 9}), {},
        [&](QWidget* anchor, const QString& title, const QString& description)
        {
            EXPECT_NE(anchor, nullptr);
            opened << title << description;
        },
        24, clock);
    showAt(widget, {420, 320});
    EXPECT_TRUE(widget.isOpen());
    EXPECT_EQ(widget.panel()->targetBodyHeight(), 220);
    // The button must exist before it is clicked, so a null one ends the test here.
    ASSERT_NE(widget.panel()->infoButton(), nullptr);
    QTest::mouseClick(widget.panel()->infoButton(), Qt::LeftButton);
    // One click appends exactly a title and a description. The size is asserted first because the
    // list is indexed below.
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[0], QStringLiteral("Timing Accuracy"));
    EXPECT_TRUE(opened[1].startsWith(QStringLiteral("Timing accuracy measures")));
    // The header does not fold it.
    pressHeader(widget.panel());
    EXPECT_TRUE(widget.isOpen());
    clock.advance(600);
    finish(*widget.revealAnimation());
    saveScreenshot(widget, QStringLiteral("statistics_timing_panel_five_items"));
}

TEST(TimingPanel, NothingWithoutATiming)
{
    ManualClock clock;
    SummaryTimingWidget widget(
        std::nullopt, [] {}, {}, 16, clock);
    // A widget inside a window that is not shown is never visible, so the host has to be shown for
    // the check below to mean anything.
    showAt(widget, {400, 300});
    EXPECT_FALSE(widget.panel()->isVisible());
}

// The hands and feet values are fixed, and the total is passed in rather than computed from them.
// The last field of each says whether that pair had any hits.
SummaryDynamicConsistency consistencyOf(double total, bool feetHits = true)
{
    SummaryDynamicConsistency result;
    result.hands = {DynamicConsistencyType::hands, 0.5999, true};
    result.feet = {DynamicConsistencyType::feet, 0.83, feetHits};
    result.total = total;
    return result;
}

TEST(ConsistencyPanel, TotalAndItems)
{
    ManualClock clock;
    SummaryDynamicConsistencyWidget widget(consistencyOf(0.5999, false), {}, std::nullopt, {}, clock);
    EXPECT_EQ(widget.panel()->trailingText(), QStringLiteral("59%"));
    EXPECT_EQ(widget.panel()->trailingColor(), kBad);
    auto* hands = widget.findChild<DynamicConsistencyItem*>(QStringLiteral("dynamicConsistencyHands"));
    auto* feet = widget.findChild<DynamicConsistencyItem*>(QStringLiteral("dynamicConsistencyFeet"));
    ASSERT_TRUE(hands && feet);
    EXPECT_EQ(hands->valueLabel()->text(), QStringLiteral("59%"));
    ASSERT_NE(hands->statusLabel(), nullptr);
    EXPECT_EQ(hands->statusLabel()->text(), QStringLiteral("Inconsistent"));
    // The feet still carry 0.83 here, but without hits the value is replaced by a dash and no
    // status label is created.
    EXPECT_EQ(feet->valueLabel()->text(), QStringLiteral("-"));
    EXPECT_EQ(feet->statusLabel(), nullptr);

    // The total sits exactly on the limit: 0.6 already counts as good, while 0.5999 above shows
    // 59% in red.
    SummaryDynamicConsistencyWidget good(consistencyOf(0.6), {}, std::nullopt, {}, clock);
    EXPECT_EQ(good.panel()->trailingText(), QStringLiteral("60%"));
    EXPECT_EQ(good.panel()->trailingColor(), kGood);
}

// Without a run the widget builds the ring graph and leaves the run graph null. The empty toggle
// callback keeps it open from the start.
TEST(ConsistencyPanel, RingVariantIsAlwaysOpen)
{
    ManualClock clock;
    QString title;
    SummaryDynamicConsistencyWidget widget(
        consistencyOf(0.71), {}, std::nullopt, [&](QWidget*, const QString& t, const QString&) { title = t; },
        clock);
    showAt(widget, {430, 320});
    EXPECT_TRUE(widget.isOpen());
    EXPECT_EQ(widget.panel()->targetBodyHeight(), 222);
    ASSERT_NE(widget.ringGraph(), nullptr);
    EXPECT_EQ(widget.runGraph(), nullptr);
    QTest::mouseClick(widget.panel()->infoButton(), Qt::LeftButton);
    EXPECT_EQ(title, QStringLiteral("Dynamic Consistency"));
    clock.advance(600);
    // The ring graph has its own reveal, which is due 600 ms after creation and is finished before
    // the picture is taken.
    finish(*widget.ringGraph()->reveal());
    saveScreenshot(widget, QStringLiteral("statistics_dynamic_consistency_ring"));
}

// Supplying a run gives the run graph with its two view buttons. A press selects only when nothing
// is selected; with a selection in place, either button clears it.
TEST(ConsistencyPanel, ViewButtonsSelectAndClear)
{
    ManualClock clock;
    const NoteHighwaySummary summary = result(0.7);
    int toggles = 0;
    SummaryDynamicConsistencyWidget widget(
        summary.dynamicConsistency, [&] { ++toggles; },
        DynamicConsistencyRun{summary.hits, summary.sections, false}, {}, clock);
    showAt(widget, {430, 300});
    EXPECT_FALSE(widget.isOpen());
    pressHeader(widget.panel());
    EXPECT_EQ(toggles, 1);
    EXPECT_EQ(widget.panel()->targetBodyHeight(), 182);
    using Type = SummaryDynamicConsistencyType;
    auto* row = widget.typeRow();
    QTest::mouseClick(row->button(Type::volume), Qt::LeftButton);
    EXPECT_EQ(widget.selected(), Type::volume);
    // The selection is held by the widget and passed on to the graph, so both have to report the
    // same view. The button not chosen is the one that turns grey.
    EXPECT_EQ(widget.runGraph()->selected(), Type::volume);
    EXPECT_TRUE(row->isGreyed(Type::dynamicConsistency));
    EXPECT_FALSE(row->isGreyed(Type::volume));
    QTest::mouseClick(row->button(Type::volume), Qt::LeftButton);
    EXPECT_FALSE(widget.selected());
    EXPECT_FALSE(row->isGreyed(Type::dynamicConsistency));
    QTest::mouseClick(row->button(Type::dynamicConsistency), Qt::LeftButton);
    // Pressing the other button does not switch views: dynamic consistency was selected, and
    // pressing volume leaves no selection.
    QTest::mouseClick(row->button(Type::volume), Qt::LeftButton);
    EXPECT_FALSE(widget.selected());
    // Folding keeps the selection.
    widget.pressType(Type::dynamicConsistency);
    // Two presses close and reopen the panel, which must leave the chosen view as it was.
    pressHeader(widget.panel());
    pressHeader(widget.panel());
    EXPECT_EQ(widget.selected(), Type::dynamicConsistency);
    // Pressing the selected type again clears it, so the picture shows both views.
    widget.pressType(Type::dynamicConsistency);
    clock.advance(600);
    finish(*widget.runGraph()->reveal());
    finish(*widget.panel()->bodyAnimation());
    saveScreenshot(widget, QStringLiteral("summary_dynamic_consistency_run_graph"));
}

TEST(ProgressPanel, TheScoreChangeIsAFractionWhetherScoresComeAsFractionsOrAsPoints)
{
    struct Row
    {
        double before;
        double latest;
        double change;
    };
    // Every score is brought to a fraction on its own before subtracting. In the mixed row, 91
    // becomes 0.91 while 0.5 stays as it is, which gives -0.41. A 0.0 followed by 8.5 gives 0.085.
    const Row rows[] = {
        {0.42, 0.74, 0.32},  {0.75, 0.70, -0.05},
        {0.0, 8.5, 0.085}, // points out of a hundred: 8.5 points, not 850 %
        {80.0, 88.5, 0.085}, {91.0, 0.5, -0.41},
        {1.0, 1.0, 0.0},
    };
    for (const Row& row : rows)
    {
        const std::optional<double> change = SummaryProgressWidget::scoreChange(
            {attempt(row.before, 0.5, 0.5), attempt(row.latest, 0.5, 0.5)});
        ASSERT_TRUE(change.has_value());
        // Differences such as 0.74 - 0.42 are not exact in binary, hence the small tolerance. The
        // row's scores are printed because the loop gives no other hint of which one failed.
        EXPECT_NEAR(*change, row.change, 1e-9) << row.before << " -> " << row.latest;
    }
}

// The indicator needs an earlier score to compare with, so it is null for one attempt. The
// statistics variant, built without a toggle callback, has none even with two.
TEST(ProgressPanel, ChangeIndicatorOnlyWithTwoAttempts)
{
    ManualClock clock;
    SummaryProgressWidget one(
        {attempt(0.7, 0.6, 0.8)}, [] {}, {}, std::nullopt, clock);
    EXPECT_EQ(one.changeIndicator(), nullptr);

    SummaryProgressWidget down(
        {attempt(0.75, 0.6, 0.8), attempt(0.70, 0.6, 0.7)}, [] {}, {}, std::nullopt, clock);
    ASSERT_NE(down.changeIndicator(), nullptr);
    EXPECT_NEAR(*SummaryProgressWidget::scoreChange(down.attempts()), -0.05, 1e-9);
    showAt(down, {400, 80});
    // The indicator is rendered by itself, so red elsewhere in the panel cannot satisfy the
    // search.
    const QImage image = down.changeIndicator()->grab().toImage();
    bool red = false;
    for (int x = 0; x < image.width() && !red; ++x)
    {
        for (int y = 0; y < image.height() && !red; ++y)
        {
            // Both sides go through QColor::rgb(), which reports an opaque colour, so only red,
            // green and blue are compared. Blended edge pixels do not match; one solid pixel is
            // enough.
            red = QColor(image.pixel(x, y)).rgb() == kBad.rgb();
        }
    }
    EXPECT_TRUE(red);
    saveScreenshot(down, QStringLiteral("summary_progress_panel_change_down"));

    // The statistics variant shows no change.
    SummaryProgressWidget statistics({attempt(0.75, 0.6, 0.8), attempt(0.70, 0.6, 0.7)}, {}, {}, true, clock);
    EXPECT_EQ(statistics.changeIndicator(), nullptr);
}

TEST(ProgressPanel, ThirtyAttemptsOpenAtTheLatest)
{
    ManualClock clock;
    SummaryProgressWidget widget(
        attempts(30), [] {}, {}, std::nullopt, clock);
    showAt(widget, {400, 260});
    pressHeader(widget.panel());
    finish(*widget.panel()->bodyAnimation());
    // The graph's width and the scroll range are read next, and both depend on a layout that runs
    // only when pending events are handled.
    EXPECT_TRUE(flushEvents()); // the finished body's layout
    const double visible = 400 - 32 - 30;
    // Fifteen attempts fill the visible 338, so each takes 22.53 and thirty need about 676, plus
    // 3. The tolerance of one pixel allows for widget widths being whole numbers.
    EXPECT_NEAR(widget.graph()->width(), visible / 15 * 30 + 3, 1.0);
    QScrollBar* bar = widget.scrollArea()->horizontalScrollBar();
    EXPECT_GT(bar->maximum(), 0);
    // The newest attempt is at the right end, so opening there means the bar stands at its
    // maximum. The check above rules out the trivial case where both are 0.
    EXPECT_EQ(bar->value(), bar->maximum());
    // Ten attempts do not need to scroll: the graph takes the given width less 30, so 338 gives
    // 308.
    EXPECT_NEAR(SummaryProgressWidget::graphWidth(338, 10), 308, 1e-9);
    clock.advance(600);
    finish(*widget.revealAnimation());
    saveScreenshot(widget, QStringLiteral("summary_progress_panel_thirty_attempts"));
}

// The legend follows the same rule as the consistency view buttons: the first tap selects, and a
// tap on either entry then clears instead of switching.
TEST(ProgressPanel, LegendSelectsOneSeriesAndAnyTapClears)
{
    ManualClock clock;
    SummaryProgressWidget widget(
        attempts(6), {}, [](QWidget*, const QString&, const QString&) {}, false, clock);
    showAt(widget, {430, 300});
    EXPECT_TRUE(widget.isExpanded());
    EXPECT_EQ(widget.panel()->targetBodyHeight(), 222);
    auto* timing = widget.findChild<QWidget*>(QStringLiteral("progressTimingButton"));
    auto* consistency = widget.findChild<QWidget*>(QStringLiteral("progressConsistencyButton"));
    QTest::mouseClick(consistency, Qt::LeftButton);
    EXPECT_EQ(widget.selected(), SummaryProgressType::dynamicConsistency);
    QTest::mouseClick(timing, Qt::LeftButton);
    EXPECT_FALSE(widget.selected());
    // This panel's reveal is due after 300 ms, half the delay of the timing and consistency
    // panels.
    clock.advance(300);
    finish(*widget.revealAnimation());
    saveScreenshot(widget, QStringLiteral("statistics_progress_panel_latest_highlighted"));
}

TEST(ProgressPanel, RevealStartsThreeHundredMillisecondsAfterCreation)
{
    ManualClock clock;
    SummaryProgressWidget widget(
        attempts(3), [] {}, {}, std::nullopt, clock);
    // One millisecond before the delay nothing may run yet, and the next one must start it. No
    // header press is needed, although the panel is foldable.
    clock.advance(299);
    EXPECT_NE(widget.revealAnimation()->state(), QAbstractAnimation::Running);
    clock.advance(1);
    EXPECT_EQ(widget.revealAnimation()->state(), QAbstractAnimation::Running);
}

// The body has three heights: 16 when folded, 48 when open and 144 once a section or transition is
// selected, which makes room for the practice button.
TEST(SectionPanel, SelectingATransitionShowsThePracticeButton)
{
    const NoteHighwaySummary summary = result(0.7);
    // Stays empty until the callback runs, so a button that did nothing would fail the comparison
    // further down.
    std::optional<Midi> practised;
    SummarySectionWidget widget(summary, [&](const Midi& section) { practised = section; });
    showAt(widget, {430, 260});
    EXPECT_EQ(widget.bodyHeight(), 16);
    widget.toggle();
    EXPECT_EQ(widget.bodyHeight(), 48);
    EXPECT_EQ(widget.practiceButton(), nullptr);

    // The scrubber is handed out as a more general type, and the cast gives access to the views of
    // single sections. It yields null for another kind of widget, hence the assertion.
    auto* strip = dynamic_cast<BigScrubberWidget*>(widget.scrubber());
    ASSERT_NE(strip, nullptr);
    QWidget* transition = strip->viewOf(summary.transitions.first());
    ASSERT_NE(transition, nullptr);
    QTest::mouseClick(transition, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(widget.selection(), summary.transitions.first());
    EXPECT_EQ(widget.bodyHeight(), 144);
    ASSERT_NE(widget.practiceButton(), nullptr);
    EXPECT_EQ(widget.practiceButton()->title(), QStringLiteral("Practice Selection"));
    finish(*widget.panel()->bodyAnimation());
    EXPECT_TRUE(flushEvents()); // the finished body's layout
    saveScreenshot(widget, QStringLiteral("summary_section_panel_transition_selected"));
    QTest::mouseClick(widget.practiceButton(), Qt::LeftButton);
    // The button hands the selected transition itself to the callback, not one of the sections
    // beside it.
    EXPECT_EQ(practised, summary.transitions.first());

    // Again: cleared, back to 48.
    strip = dynamic_cast<BigScrubberWidget*>(widget.scrubber());
    // A second click on the same view toggles the selection off, and the practice button goes with
    // it.
    QTest::mouseClick(strip->viewOf(summary.transitions.first()), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(widget.selection());
    EXPECT_EQ(widget.bodyHeight(), 48);
    EXPECT_EQ(widget.panel()->targetBodyHeight(), 48);
    EXPECT_EQ(widget.practiceButton(), nullptr);
}

// Folding only changes the height. Since the selection survives, reopening goes straight to 144
// and does not stop at 48.
TEST(SectionPanel, CollapsingKeepsTheSelection)
{
    const NoteHighwaySummary summary = result(0.7);
    SummarySectionWidget widget(summary, [](const Midi&) {});
    showAt(widget, {430, 260});
    widget.toggle();
    widget.tap(summary.sections[1]);
    widget.toggle();
    EXPECT_EQ(widget.bodyHeight(), 16);
    EXPECT_EQ(widget.selection(), summary.sections[1]);
    widget.toggle();
    EXPECT_EQ(widget.bodyHeight(), 144);
    auto* strip = dynamic_cast<BigScrubberWidget*>(widget.scrubber());
    ASSERT_NE(strip, nullptr);
    // Selected and failed.
    EXPECT_EQ(strip->fillOf(summary.sections[1]), QColor(0xEA, 0x48, 0x67));
    EXPECT_EQ(strip->fillOf(summary.sections[0]), QColor(0xC8, 0xA9, 0x00));
    EXPECT_EQ(strip->letterOf(summary.sections[2]), QStringLiteral("A"));
    // Letters follow the kind of section and not its position: the third section is A again, so
    // the fifth is only C.
    EXPECT_EQ(strip->letterOf(summary.sections[4]), QStringLiteral("C"));
}

// Rods that will play have their animations decoded when they show; the
// summary of a session has them decoded by then.
TEST(TensionRods, AnimatedRodsHaveTheirAnimationsDecodedWhenShown)
{
    ManualClock clock;
    AnimatedImageModel animations;
    ChapterTensionRodsWidget rods(2, true, QColor(0xC9, 0xC9, 0xC9), 66, 104, clock, &animations);
    showAt(rods, {300, 110});
    // Decoding finishes asynchronously, so the wait keeps handling events for up to 20 seconds. It
    // watches the drum key animations, and the rods are asserted right after, so they must be in
    // place by then.
    EXPECT_TRUE(QTest::qWaitFor([&] { return animations.drumKeyAnimations().size() == 3; }, 20000));
    ASSERT_EQ(animations.highwayRodAnimations().size(), 4);
    EXPECT_EQ(animations.highwayRodAnimation(1).size(), ChapterTensionRodsWidget::kFrames);
}

// Rods start in turn on the manual clock: the first at 30 ms, the second later, by 210 ms. The
// frames are loaded beforehand so that decoding time plays no part in the schedule.
TEST(TensionRods, EarnedRodsBuildUpOneAfterTheOther)
{
    ManualClock clock;
    NoteHighwaySummary summary = result(0.55);
    // The rest of the test relies on exactly two earned rods, so a change to the shared result
    // data stops it here.
    ASSERT_EQ(summary.tensionRods(), 2);
    AnimatedImageModel animations;
    QFuture<void> loading = animations.loadAnimatedModels(QStringLiteral(KADENZO_TEST_ASSET_DIR));
    ASSERT_TRUE(QTest::qWaitFor([&] { return loading.isFinished(); }, 20000));
    ASSERT_EQ(animations.highwayRodAnimation(0).size(), ChapterTensionRodsWidget::kFrames);
    ChapterTensionRodsWidget rods(summary.tensionRods(), true, QColor(0xC9, 0xC9, 0xC9), 66, 104, clock,
                                  &animations);
    showAt(rods, {300, 110});
    // Positions count from 1, left as the widget numbers them, whereas the loaded animations above
    // are indexed from 0.
    auto running = [&](int position)
    { return rods.controller(position)->state() == QAbstractAnimation::Running; };
    clock.advance(29);
    EXPECT_FALSE(running(1));
    clock.advance(1);
    EXPECT_TRUE(running(1));
    EXPECT_FALSE(running(2));
    clock.advance(180);
    EXPECT_TRUE(running(2));
    clock.advance(300);
    // Unearned positions are scheduled too but stay grey.
    EXPECT_FALSE(rods.showsStatic(3));
    EXPECT_FALSE(rods.showsStatic(4));
    finish(*rods.controller(1));
    finish(*rods.controller(2));
    // The finished controller rests on its end value, which is what marks this rod as already
    // played when the widget is shown again.
    EXPECT_DOUBLE_EQ(rods.controller(1)->currentValue().toDouble(), 37.0);
    // A later build does not restart a finished rod.
    rods.hide();
    rods.show();
    // Half a second is far more than the 30 ms the first rod waited originally, so a restart would
    // have begun by now.
    clock.advance(500);
    EXPECT_FALSE(running(1));
    EXPECT_TRUE(flushEvents());
    saveScreenshot(rods, QStringLiteral("tension_rods_two_earned"));
}

// Without animation the image model may be null. Four rods of 66 need the 264 of the host's width,
// and the small set needs 4 * 17 = 68.
TEST(TensionRods, NoneEarnedShowsFourSilhouettes)
{
    ManualClock clock;
    ChapterTensionRodsWidget rods(0, false, QColor(0xC9, 0xC9, 0xC9), 66, 104, clock, nullptr);
    showAt(rods, {264, 104});
    for (int position = 1; position <= 4; ++position)
    {
        EXPECT_FALSE(rods.showsStatic(position));
    }
    // Static rods must not leave timers behind on the shared clock.
    EXPECT_EQ(clock.pendingCount(), 0);
    saveScreenshot(rods, QStringLiteral("tension_rods_none_earned"));
    ChapterTensionRodsWidget three(3, false, QColor(0xC9, 0xC9, 0xC9), 17, 27, clock, nullptr);
    // A position shows its static image when it is no higher than the number earned: with three
    // earned, 3 does and 4 does not.
    EXPECT_TRUE(three.showsStatic(3));
    EXPECT_FALSE(three.showsStatic(4));
    showAt(three, {68, 27});
    saveScreenshot(three, QStringLiteral("tension_rods_small_three_earned"));
}

} // namespace
} // namespace kadenzo::test
