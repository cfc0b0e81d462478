// The audit itself, on a small page with one fault of each kind.
#include "layout_audit.h"

#include "widgets/buttons/kadenzo_button.h"
#include "widgets/page/elided_label.h"
#include "widgets/page/marquee_widget.h"
#include "widgets/page/styled_label.h"
#include "widgets/play_along/scrubber/top_scrubber_widget.h"

#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace kadenzo::test
{
namespace
{

// Puts the faults one to a line, so that a failing expectation prints them readably.
QString lines(const QStringList& faults)
{
    return faults.join(QLatin1Char('\n'));
}

// Holds the one page that a test fills through add() and judges through check(). Googletest builds
// a new fixture for each test, so no widget passes from one test to the next.
class LayoutAuditTest : public testing::Test
{
protected:
    LayoutAuditTest()
    {
        // The edge positions below count on this size: a widget at x 300 that is 100 wide ends
        // exactly at 400, the right edge.
        page.resize(400, 300);
        page.setObjectName(QStringLiteral("page"));
    }
    // Makes the widget a child of the page, which then deletes it, and places it in the page's
    // coordinates. The widget comes back with its own type, so that a caller can still set its
    // text.
    template <typename T> T* add(T* widget, const QString& name, const QRect& geometry)
    {
        widget->setParent(&page);
        widget->setObjectName(name);
        widget->setGeometry(geometry);
        return widget;
    }
    QStringList check(const QList<LayoutAllowance>& allowances = {})
    {
        // The audit looks at visible widgets, so the page must be on screen before it is walked;
        // children added earlier are shown with it.
        page.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&page));
        return LayoutAudit(allowances).check(&page, QStringLiteral("Page"));
    }
    QWidget page;
};

TEST_F(LayoutAuditTest, AFinishedPageHasNoFaults)
{
    auto* title = add(new StyledLabel(Theme::TextStyle::bodyLarge), QStringLiteral("title"), {});
    title->setText(QStringLiteral("Settings"));
    // Only with the text set does heightForWidth() tell how high the label must be at 200 wide, so
    // the geometry given to add() is empty and the real one follows here.
    title->setGeometry(20, 20, 200, title->heightForWidth(200));
    add(new KadenzoButton(KadenzoButtonStyle::primary, KadenzoButtonSize::small, QStringLiteral("Save")),
        QStringLiteral("save"), QRect(20, 100, 200, 80));
    // The message after << is evaluated only when the expectation fails, so the second check()
    // costs nothing in a passing run.
    EXPECT_TRUE(check().isEmpty()) << lines(check()).toStdString();
}

TEST_F(LayoutAuditTest, FindsCutTextsOverlapsStrayChildrenAndControlsOnTheEdge)
{
    auto* cut =
        add(new StyledLabel(Theme::TextStyle::bodyLarge), QStringLiteral("cut"), QRect(20, 20, 60, 10));
    cut->setText(QStringLiteral("A text far too long for its place"));
    auto* elided = add(new ElidedLabel(), QStringLiteral("elided"), QRect(20, 40, 40, 24));
    elided->setText(QStringLiteral("An elided name"));
    auto* label =
        add(new QLabel(QStringLiteral("A plain label cut")), QStringLiteral("plain"), QRect(20, 70, 30, 20));
    Q_UNUSED(label);
    add(new KadenzoButton(KadenzoButtonStyle::primary, KadenzoButtonSize::small, QStringLiteral("One")),
        QStringLiteral("one"), QRect(100, 100, 120, 60));
    // Button one covers x 100 to 220 and y 100 to 160, this one x 150 to 270 and y 110 to 170:
    // they share an area 70 wide and 50 high.
    add(new KadenzoButton(KadenzoButtonStyle::primary, KadenzoButtonSize::small, QStringLiteral("Two")),
        QStringLiteral("two"), QRect(150, 110, 120, 60));
    auto* edge = add(new QLineEdit(QStringLiteral("Edge")), QStringLiteral("edge"), QRect(300, 200, 100, 40));
    Q_UNUSED(edge);
    auto* box = add(new QWidget(), QStringLiteral("box"), QRect(20, 200, 100, 50));
    auto* stray = new StyledLabel(Theme::TextStyle::bodyMedium, box);
    stray->setObjectName(QStringLiteral("stray"));
    stray->setText(QStringLiteral("Out"));
    // In a box 100 wide the label reaches from 80 to 140, so 40 pixels lie outside; its height (10
    // to 40 of 50) fits.
    stray->setGeometry(80, 10, 60, 30);
    // A grade bar against the top edge: its markers draw to its top.
    add(new TopScrubberWidget(0.5, ChapterLevel::basic, false), QStringLiteral("bar"),
        QRect(250, 0, 100, 18));

    const QString found = lines(check());
    // Looks for the start of each line only, so the wording of the details may change, and further
    // faults do not fail the test.
    for (const char* expected :
         {"Page: text cut:", "Page: text elided:", "Page: text plain:", "Page: overlap one: with two",
          "Page: edge edge:", "Page: outside box/stray:", "Page: edge bar:"})
    {
        EXPECT_TRUE(found.contains(QString::fromUtf8(expected))) << expected << "\n" << found.toStdString();
    }
    // Button one lies at least 100 pixels from all four edges, so an edge fault on it would mean
    // that the check reports too much.
    EXPECT_FALSE(found.contains(QStringLiteral("edge one"))) << found.toStdString();
}

TEST_F(LayoutAuditTest, AllowsWhatThePageNamesAndTheMarqueeScrolling)
{
    auto* cut =
        add(new StyledLabel(Theme::TextStyle::bodyLarge), QStringLiteral("fade"), QRect(20, 20, 60, 10));
    cut->setText(QStringLiteral("A text that fades out at its end"));
    // Nothing is allowed for this text below: the audit itself has to accept a long text inside a
    // marquee.
    auto* text = new StyledLabel(Theme::TextStyle::bodyLarge);
    text->setText(QStringLiteral("A course title far too long to fit its line"));
    add(new MarqueeWidget(text), QStringLiteral("marquee"), QRect(20, 60, 100, 30));
    EXPECT_TRUE(check({{QStringLiteral("Page"), QStringLiteral("fade"), QStringLiteral("text"),
                        QStringLiteral("fades on purpose")}})
                    .isEmpty())
        << lines(check()).toStdString();
}

TEST_F(LayoutAuditTest, FindsAScrollBarForLessThanALine)
{
    struct Row
    {
        int contentHeight;
        bool fault;
    };
    // A box 52 high: 4 pixels too few is a fault, a page of more is not.
    for (const Row row : {Row{56, true}, Row{200, false}, Row{52, false}})
    {
        SCOPED_TRACE(row.contentHeight);
        auto* area = add(new QScrollArea(), QStringLiteral("area"), QRect(20, 20, 200, 52));
        auto* content = new QWidget();
        content->setFixedSize(180, row.contentHeight);
        area->setWidget(content);
        const QStringList faults = check();
        // Counts the lines that contain "scroll", so a fault of another kind does not disturb the
        // result, while the same bar reported twice would.
        EXPECT_EQ(faults.filter(QStringLiteral("scroll")).size(), row.fault ? 1 : 0)
            << lines(faults).toStdString();
        // Left on the page, the area of the first round would still be reported in the next one,
        // which expects no such fault.
        delete area;
    }
}

} // namespace
} // namespace kadenzo::test
