// The page frame: its right box, left padding and top-bar items.
#include "shared_widgets_test_support.h"
#include "widgets/buttons/pressable_text.h"
#include "widgets/navigation/navigator.h"
#include "widgets/page/page_scaffold.h"
#include "widgets/page/styled_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>

#include <gtest/gtest.h>

namespace kadenzo::test
{
namespace
{

// Checks the page frame from its smallest rule up to its behaviour on a navigation stack. A table
// first pins the width of the top bar's right box, and the page tests then read that width back
// from a shown page. Pages are built from an options struct, shown through showAt so that layout
// has run, and then read or clicked. The last test pushes pages onto a Navigator and uses its
// route count to tell a popped page from a called action.
TEST(TopBarRightBox, WidthFollowsTitleWidgetAndWidth)
{
    struct Row
    {
        std::optional<QString> title;
        bool widget;
        bool style;
        std::optional<double> width;
        std::optional<double> expected;
    };
    const Row rows[] = {
        {QStringLiteral("0123456789"), false, false, {}, 84},
        {QStringLiteral("0123456789A"), false, false, {}, 116},
        {{}, true, false, {}, 116},
        {QStringLiteral("Done"), false, false, 60, 44},
        {{}, false, true, {}, 116},
        {{}, false, false, {}, {}},
    };
    for (const Row& row : rows)
    {
        // Optionals are compared as such, so the last row demands no width at all, not zero. Ten
        // characters give 84 and an eleventh gives 116; an explicit width of 60 gives 44, which is
        // 16 less.
        EXPECT_EQ(topBarRightBoxWidth(row.title, row.widget, row.style, row.width), row.expected);
    }
    EXPECT_EQ(toString(TopBarStyle::cancel), QStringLiteral("TopBarStyle.cancel"));
    EXPECT_EQ(title(TopBarStyle::close), QStringLiteral("Close"));
}

TEST(PageScaffold, WithoutLeftItemTheRightSideStartsWithAnEmptyPadding)
{
    PageScaffoldOptions options;
    options.title = QStringLiteral("Devices");
    options.rightTitle = QStringLiteral("0123456789");
    int rightCalls = 0;
    options.onRightPressed = [&] { ++rightCalls; };
    PageScaffold page(new QLabel(QStringLiteral("Body")), options);
    showAt(page, QSize(480, 300));
    ASSERT_NE(page.leftItemBox(), nullptr);
    EXPECT_EQ(page.leftItem(), nullptr);
    // The box keeps its 8 pixels on both sides though it holds no item.
    EXPECT_EQ(page.leftItemBox()->layout()->contentsMargins(), QMargins(8, 0, 8, 0));
    ASSERT_NE(page.rightBox(), nullptr);
    EXPECT_EQ(page.rightBox()->width(), 84);
    EXPECT_EQ(page.titleLabel()->text(), QStringLiteral("Devices"));
    QTest::mouseClick(page.rightItem(), Qt::LeftButton);
    EXPECT_EQ(rightCalls, 1);
    EXPECT_EQ(page.leadingControl()->isVisible(), false); // nothing to pop
    saveScreenshot(page, QStringLiteral("shared_page_scaffold"));
}

TEST(PageScaffold, RightStyleBeatsRightTitleAndAWidgetGetsTheWideBox)
{
    PageScaffoldOptions styled;
    styled.rightStyle = TopBarStyle::close;
    styled.rightTitle = QStringLiteral("Something else");
    PageScaffold page(nullptr, styled);
    EXPECT_EQ(page.rightItem()->text(), QStringLiteral("Close"));

    PageScaffoldOptions custom;
    custom.rightWidget = new QWidget;
    // The widget is narrower than its box: the 116 expected below follows from there being a
    // widget, not from its 30 pixels.
    custom.rightWidget->setFixedWidth(30);
    custom.leftTitle = QStringLiteral("Edit");
    PageScaffold practice(nullptr, custom);
    showAt(practice, QSize(400, 200));
    EXPECT_EQ(practice.rightBox()->width(), 116);
    EXPECT_EQ(practice.rightItem(), nullptr);
    ASSERT_NE(practice.leftItem(), nullptr);
    EXPECT_FALSE(practice.leftItem()->hasAction()); // no action: it does not react
}

TEST(PageScaffold, WithoutTopBarEveryBarFieldIsIgnored)
{
    PageScaffoldOptions options;
    options.showTopBar = false;
    options.title = QStringLiteral("Hidden");
    options.leftStyle = TopBarStyle::cancel;
    options.rightTitle = QStringLiteral("Done");
    // A QPointer turns null when its widget is destroyed, which lets the test see below that the
    // page deletes the ignored right widget instead of leaking it.
    QPointer<QWidget> custom = new QWidget;
    options.rightWidget = custom;
    options.backgroundColor = QColor(0xF8, 0xF8, 0xF8);
    auto* body = new QLabel(QStringLiteral("Body"));
    PageScaffold page(body, options);
    showAt(page, QSize(300, 200));
    EXPECT_EQ(page.topBar(), nullptr);
    EXPECT_EQ(body->geometry().top(), 0);
    EXPECT_TRUE(custom.isNull());
    // The point lies 10 pixels inside the lower right corner, away from the label's short text, so
    // it shows the page's background.
    EXPECT_EQ(grab(page).pixelColor(290, 190), QColor(0xF8, 0xF8, 0xF8));
}

PushOptions unanimated()
{
    PushOptions options;
    options.animated = false;
    return options;
}

TEST(PageScaffold, CloseIconCallsItsActionOrPopsThePage)
{
    Navigator navigator(new QWidget);
    showAt(navigator, QSize(400, 400));
    PageScaffoldOptions options;
    options.leftStyle = TopBarStyle::cancel;
    auto* page = new PageScaffold(new QWidget, options);
    navigator.push(page, unanimated());
    QTest::mouseClick(page->leadingControl(), Qt::LeftButton);
    // The push made two routes; with no left action set, the close control pops the page and
    // leaves the first.
    EXPECT_EQ(navigator.routeCount(), 1);

    int left = 0;
    options.onLeftPressed = [&] { ++left; };
    // The options are reused, so this page keeps the cancel style and adds an action. The action
    // replaces the pop, and the count stays at 2.
    auto* second = new PageScaffold(new QWidget, options);
    navigator.push(second, unanimated());
    QTest::mouseClick(second->leadingControl(), Qt::LeftButton);
    EXPECT_EQ(left, 1);
    EXPECT_EQ(navigator.routeCount(), 2);

    // A pushed page without a close control shows the back control.
    PageScaffoldOptions settings;
    settings.title = QStringLiteral("Settings");
    auto* third = new PageScaffold(new QWidget, settings);
    navigator.push(third, unanimated());
    // The control may turn visible only after events have run, so the click waits for it. The pop
    // then takes the count from 3 to 2.
    EXPECT_TRUE(QTest::qWaitFor([third] { return third->leadingControl()->isVisible(); }));
    QTest::mouseClick(third->leadingControl(), Qt::LeftButton);
    EXPECT_EQ(navigator.routeCount(), 2);
}

} // namespace
} // namespace kadenzo::test
