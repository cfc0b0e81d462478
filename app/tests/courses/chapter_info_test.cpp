// The chapter info screen: its title, tempo and time signatures, and the
// white sheet that reaches the foot of a tall window.
#include "screens/courses/chapter_info_screen.h"
#include "support/foreign_window_colour.h"
#include "support/wait.h"
#include "utils/styles/theme.h"
#include "widgets/navigation/navigator.h"
#include "widgets/page/styled_label.h"
#include "widgets/tooltip/tooltip_widget.h"

#include <QDir>
#include <QLabel>
#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

namespace kadenzo::test
{
namespace
{

TEST(ChapterInfoScreen, ShowsTheChapterFactsOverASheetThatReachesTheFoot)
{
    Chapter chapter;
    chapter.id = 12;
    chapter.songTitle = QStringLiteral("Thunder Groove");
    chapter.artist = QStringLiteral("The Backbeats");
    chapter.bpms = QStringLiteral("96-120");
    chapter.timeSignatures = QStringLiteral("4/4, 6/8");
    chapter.title = QStringLiteral("Eighth notes on the hi-hat");
    chapter.description = QStringLiteral("Keep the hi-hat steady while the snare plays the backbeat.");
    Tooltip hiHat;
    hiHat.id = 1;
    hiHat.text = QStringLiteral("hi-hat");

    Navigator navigator(new QLabel(QStringLiteral("Course")));
    navigator.resize(375, 900);
    navigator.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&navigator));
    auto* screen = new ChapterInfoScreen(chapter, 0, &navigator, {hiHat}, {});
    PushOptions options;
    options.animated = false;
    navigator.push(screen, options);
    ASSERT_TRUE(flushEvents());

    EXPECT_EQ(screen->title(), QStringLiteral("Chapter 1"));
    EXPECT_EQ(screen->tempoLabel()->text(), QStringLiteral("Tempo: 96-120 BPM"));
    EXPECT_EQ(screen->timeSignaturesLabel()->text(), QStringLiteral("Time Signatures: 4/4, 6/8"));
    EXPECT_FALSE(screen->tooltipWidget()->isCollapsible());
    // A short text on a tall window: the sheet still reaches the foot.
    const QPoint sheetBottom = screen->sheet()->mapTo(screen, QPoint(0, screen->sheet()->height()));
    EXPECT_GE(sheetBottom.y(), screen->height() - 1);
    EXPECT_FALSE(screen->backdrop()->isVisible());

    QDir().mkpath(QStringLiteral(KADENZO_SCREENSHOT_DIR));
    QImage image(navigator.size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    navigator.render(&image);
    EXPECT_TRUE(image.save(QStringLiteral(KADENZO_SCREENSHOT_DIR "/chapter_info.png")));

    // The page's own background shows around the header's facts, whatever the desktop's window colour.
    EXPECT_EQ(colourUnderForeignWindow(screen, screen->tempoLabel()->parentWidget(), QPoint(4, 4)),
              Theme::pageBackground);
}

} // namespace
} // namespace kadenzo::test
