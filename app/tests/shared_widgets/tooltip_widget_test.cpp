// Course and chapter texts with their glossary terms, offscreen.
#include "shared_widgets_test_support.h"
#include "widgets/tooltip/tooltip_widget.h"

#include <QTest>

#include <gtest/gtest.h>

namespace kadenzo::test
{
namespace
{

// "Bass Drum" contains "drum", and the upper and lower case differ from that in the texts, so
// matching has to cope with both.
const QList<Tooltip> kGlossary{{1, QStringLiteral("Bass Drum"), QStringLiteral("bass.mp3")},
                               {2, QStringLiteral("drum"), QStringLiteral("drum.mp3")},
                               {3, QStringLiteral("Tom"), QStringLiteral("tom.mp3")},
                               {4, QStringLiteral("groove"), QStringLiteral("groove.mp3")}};

TEST(TooltipWidgetTest, ALongCollapsibleTextOpensAndClosesOnATapAndAShortOneNever)
{
    const QString base = QStringLiteral("Keep the groove on the bass drum while the toms answer. ");
    struct Case
    {
        QString text;
        bool flag;
        bool collapsed;
    };
    // Six repeats of the 56-character sentence give 336 characters, cut here to 301, one more than
    // a text may have and still stay open.
    const QString long301 = (base.repeated(6) + QStringLiteral("y").repeated(301)).left(301);
    // A text collapses only with the flag set and more than 300 characters. The last case is 292
    // characters plus the 8 of "[BUTTON]", 300 again, so it stays open.
    const Case cases[] = {
        {long301.left(300), true, false},
        {long301, true, true},
        {long301, false, false},
        {long301.left(292) + QStringLiteral("[BUTTON]"), true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text.size());
        TooltipWidget widget(kGlossary, c.text, c.flag, {});
        widget.resize(320, widget.heightForWidth(320));
        widget.show();
        EXPECT_EQ(widget.isCollapsed(), c.collapsed);
        if (c.collapsed)
        {
            EXPECT_EQ(widget.heightForWidth(320), TooltipWidget::kCollapsedHeight);
        }
        const int before = widget.heightForWidth(320);
        QTest::mouseClick(&widget, Qt::LeftButton, {}, QPoint(2, 2));
        EXPECT_EQ(widget.isCollapsed(), false);
        // The first tap makes the widget taller only if it was collapsed; a text that was open
        // keeps its height.
        EXPECT_EQ(widget.heightForWidth(320) > before, c.collapsed);
        QTest::mouseClick(&widget, Qt::LeftButton, {}, QPoint(2, 2));
        // The second tap goes back to the starting state, so a short text stays open through both.
        EXPECT_EQ(widget.isCollapsed(), c.collapsed);
    }
}

TEST(TooltipWidgetTest, ACollapsedTextWithItsTermsMarked)
{
    // The double backslash puts a backslash and an n into the text as two characters, not a line
    // break.
    const QString text = QStringLiteral(
        "Keep the groove steady on the bass drum while the toms answer each phrase. A drum fill "
        "leads back into the groove.\\nListen to how the tom and the drum blend, then play the "
        "whole pattern again with the bass drum a little louder than before, and count along "
        "out loud so the groove never drifts. Once it feels easy, try the same groove a little faster.");
    TooltipWidget widget(kGlossary, text, true, {});
    ASSERT_TRUE(widget.isCollapsed());
    widget.resize(360, widget.heightForWidth(360));
    widget.show();
    saveScreenshot(widget, QStringLiteral("glossary_text_collapsed"));
    widget.grab();
    int terms = 0;
    for (const GlossarySegment& segment : widget.segments().segments)
    {
        terms += segment.kind == GlossarySegment::Kind::term;
    }
    // Four times groove, twice bass drum, twice drum alone, tom and toms. "bass drum" counts once,
    // not again for the drum in it, and the text hidden by the collapse counts too.
    EXPECT_EQ(terms, 10);
}

} // namespace
} // namespace kadenzo::test
