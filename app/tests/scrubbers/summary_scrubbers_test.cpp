// The result's section track and strip, keyed by each marker's own score,
// and the grade bar at several grades. Pictures are saved under
// build/screenshots/.
#include "shared_widgets_test_support.h"
#include "track_image_probe.h"

#include "support/manual_clock.h"
#include "utils/context/app_context.h"
#include "utils/painters/top_scrubber_painter.h"
#include "utils/styles/localization_extension.h"
#include "widgets/play_along/scrubber/big_scrubber_item.h"
#include "widgets/play_along/scrubber/big_scrubber_transition.h"
#include "widgets/play_along/scrubber/big_scrubber_widget.h"
#include "widgets/play_along/scrubber/summary_small_scrubber_widget.h"
#include "widgets/play_along/scrubber/top_scrubber_widget.h"

#include <QLabel>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace kadenzo::test
{
namespace
{

// Verse (passed), chorus (failed), verse (passed), chorus (failed), bridge
// (passed) and a passed transition; a groove and a fill scored between
// them.
NoteHighwaySummary result()
{
    NoteHighwaySummary summary;
    // Each marker gives index, start, length and note; five sections of 10 s share the track
    // equally. The transition added below starts at 9 and lasts 2, so it straddles the border
    // between the first two sections at 10.
    summary.sections = {marker(1, 0, 10, 4), marker(2, 10, 10, 10), marker(3, 20, 10, 4),
                        marker(4, 30, 10, 10), marker(5, 40, 10, 16)};
    summary.transitions = {marker(6, 9, 2, 25)};
    // Each score names its marker, then carries two flags: the first is set for the transition
    // alone, the second tells whether the part was passed. The groove with index 20 comes first
    // and the transition sits between the second and third sections, so an entry's place in the
    // list does not tell which section it scores; a lookup has to match the marker.
    summary.sectionScores = {{marker(20, 0, 4, 5), false, false},  {summary.sections[0], false, true},
                             {marker(21, 12, 2, 12), false, true}, {summary.sections[1], false, false},
                             {summary.transitions[0], true, true}, {summary.sections[2], false, true},
                             {summary.sections[3], false, false},  {summary.sections[4], false, true}};
    return summary;
}

TEST(SummaryScrubbers, TheSectionTrackShowsEachSectionsOwnPassColour)
{
    SummarySmallScrubberWidget track(result());
    showAt(track, QSize(600, 16));
    const QImage image = grab(track);
    const Tone expected[] = {Tone::gold, Tone::pink, Tone::gold, Tone::pink, Tone::gold};
    // 50 s over 600 pixels make 120 per section, so the probes fall at x 20, 140, 260, 380 and 500
    // on the middle row. Being 20 pixels in from the left edge keeps them clear of the dividing
    // lines and of the letter in the middle of a section.
    for (int j = 0; j < 5; ++j)
    {
        EXPECT_STREQ(nameOf(toneOf(image.pixel(j * 120 + 20, 8))), nameOf(expected[j])) << j;
    }
    EXPECT_TRUE(track.testAttribute(Qt::WA_TransparentForMouseEvents));
}

TEST(SummaryScrubbers, TheStripColoursItemsAndTransitionsByTheirOwnMarkers)
{
    // Time moves by advance alone, so positions can be read at exact moments. The strip holds a
    // pointer to the clock; declared first, the clock is destroyed last.
    ManualClock clock;
    const NoteHighwaySummary summary = result();
    BigScrubberWidget strip([](const Midi&) {}, false, summary.sections, summary.sections[1],
                            summary.transitions, 0, summary, nullptr, &clock);
    EXPECT_EQ(strip.fillOf(summary.sections[0]), QColor(0xC8, 0xA9, 0x00));
    EXPECT_EQ(strip.fillOf(summary.sections[1]), QColor(0xEA, 0x48, 0x67)); // failed, selected
    // The fourth section is a failed chorus like the second but is not selected: the different
    // pink shows that selection changes the fill as well as the border.
    EXPECT_EQ(strip.fillOf(summary.sections[3]), QColor(0xE9, 0x5D, 0x78));
    EXPECT_EQ(strip.fillOf(summary.transitions[0]), QColor(0xEB, 0xC7, 0x00));
    // The cast is unchecked. It holds because a section's view is a BigScrubberItem and a
    // transition's, further down, a BigScrubberTransition; swapping the two would be undefined
    // behaviour.
    auto* selected = static_cast<BigScrubberItem*>(strip.viewOf(summary.sections[1]));
    EXPECT_EQ(selected->border(), QColor(0xC9, 0x00, 0x27));
    EXPECT_FALSE(static_cast<BigScrubberItem*>(strip.viewOf(summary.sections[2]))->border());

    // Selecting the transition moves it 10 to the left over 300 ms.
    auto* transition = static_cast<BigScrubberTransition*>(strip.viewOf(summary.transitions[0]));
    EXPECT_EQ(transition->x(), 156);
    strip.setSelected(summary.transitions[0]);
    // The target changes together with the selection, 156 - 10 = 146, while x follows as the clock
    // moves.
    EXPECT_EQ(transition->targetLeft(), 146);
    clock.advance(300);
    ASSERT_TRUE(flushEvents()); // what the clock's steps posted
    // This further step takes the clock to 320, past the end of the 300 ms movement, before the
    // resting place is read.
    clock.advance(20);
    EXPECT_EQ(transition->x(), 146);
    EXPECT_EQ(transition->border(), QColor(0x91, 0x71, 0x00));
}

TEST(SummaryScrubbers, SavesPicturesOfTheResultsTrackAndStrip)
{
    ManualClock clock;
    const NoteHighwaySummary summary = result();
    QWidget page;
    // The page owns the layout and becomes parent of the widgets added to it, so its destructor
    // deletes what is made with new here. That happens before the clock goes, since the clock was
    // declared earlier.
    auto* column = new QVBoxLayout(&page);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(24);
    column->addWidget(new SummarySmallScrubberWidget(summary));
    column->addWidget(new BigScrubberWidget([](const Midi&) {}, false, summary.sections, summary.sections[2],
                                            summary.transitions, 0, summary, nullptr, &clock));
    showAt(page, QSize(900, 160));
    clock.advance(400);
    saveScreenshot(page, QStringLiteral("summary_scrubbers"));
}

TEST(TopScrubbers, SavesThePicturesOfTheGradeBarAtSeveralGrades)
{
    const struct
    {
        // Progress is a fraction of the bar but may pass 1, as the 1.5 row does. 0.8 appears at
        // two levels, so the pictures show what the level changes by itself.
        double progress;
        ChapterLevel level;
        bool dark;
        const char* label;
    } rows[] = {
        {0.0, ChapterLevel::moderate, true, "0.0 moderate"},
        {0.2, ChapterLevel::moderate, true, "0.2 moderate"},
        {0.5, ChapterLevel::moderate, true, "0.5 moderate"},
        {0.8, ChapterLevel::moderate, true, "0.8 moderate"},
        {0.8, ChapterLevel::challenging, true, "0.8 challenging"},
        {1.5, ChapterLevel::moderate, true, "1.5 moderate"},
        {0.6, ChapterLevel::basic, false, "0.6 basic, light"},
        {1.0, ChapterLevel::challenging, false, "1.0 challenging, light"},
    };
    QWidget page;
    auto* column = new QVBoxLayout(&page);
    column->setContentsMargins(24, 16, 24, 16);
    column->setSpacing(10);
    for (const auto& row : rows)
    {
        auto* label = new QLabel(QString::fromLatin1(row.label));
        label->setStyleSheet(QStringLiteral("color: white"));
        column->addWidget(label);
        auto* bar = new TopScrubberWidget(row.progress, row.level, row.dark);
        bar->setBarWidth(400);
        column->addWidget(bar);
    }
    showAt(page, QSize(500, 420));
    saveScreenshot(page, QStringLiteral("top_scrubber_grades"), QColor(0x2A, 0x2A, 0x2A));

    // The bar draws what the painter says: at 0.8 below challenging the
    // fill is green, at 1.5 the whole bar is gold.
    const QImage moderate =
        picture(QSize(400, 18),
                [](QPainter& painter) {
                    TopScrubberPainter(0.8, ChapterLevel::moderate, true).paint(painter, {400, 18});
                });
    // 0.8 of 400 is 320, so x 150 lies in the fill and x 340 in the part not yet reached.
    EXPECT_STREQ(nameOf(toneOf(moderate.pixel(150, 9))), nameOf(Tone::green));
    EXPECT_STREQ(nameOf(toneOf(moderate.pixel(340, 9))), nameOf(Tone::darkGrey));
    const QImage challenging =
        picture(QSize(400, 18),
                [](QPainter& painter) {
                    TopScrubberPainter(0.8, ChapterLevel::challenging, true).paint(painter, {400, 18});
                });
    // Same progress and same pixel as the green case; the level alone turns the fill pink.
    EXPECT_STREQ(nameOf(toneOf(challenging.pixel(150, 9))), nameOf(Tone::pink));
    const QImage full =
        picture(QSize(400, 18),
                [](QPainter& painter) {
                    TopScrubberPainter(1.5, ChapterLevel::moderate, true).paint(painter, {400, 18});
                });
    // x 395 is almost at the right end, beyond where the fill stops at 0.8, so gold here means the
    // whole bar is covered.
    EXPECT_STREQ(nameOf(toneOf(full.pixel(395, 9))), nameOf(Tone::gold));
}

} // namespace
} // namespace kadenzo::test
