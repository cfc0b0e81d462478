// The standard button: its look per style, size and state as tables, and
// the widget's presses, spinner, shadow cache and composed backgrounds.
#include "shared_widgets_test_support.h"
#include "utils/styles/theme.h"
#include "widgets/buttons/button_background.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/feedback/kadenzo_progress_indicator.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>

#include <functional>
#include <string>

#include <gtest/gtest.h>

namespace kadenzo::test
{
namespace
{

using Style = KadenzoButtonStyle;
using Size = KadenzoButtonSize;

// One row of the style table: the look expected for an enabled button that is not loading, at
// Size::small. Colours are ARGB with the alpha in the top byte, and an empty border means that
// none is drawn.
struct StyleRow
{
    Style style;
    QRgb background;
    QRgb titleColor;
    int titleSize;
    int titleWeight;
    char shadows; // set A-D, or 0
    std::optional<QRgb> border;
    // Half of the small height of 48, so 24, for the rounded styles; secondaryRect has 4 instead.
    double radiusAtSmall;
};

const QRgb kWhite = 0xFFFFFFFF;

// Builds a state from positional flags, of which only the first is required. For example,
// state(true, false, true) is an enabled button that is not loading and has its shadows hidden.
KadenzoButtonState state(bool enabled, bool loading = false, bool hideShadows = false, bool bottomRow = false)
{
    KadenzoButtonState result;
    result.isEnabled = enabled;
    result.isLoading = loading;
    result.hideShadows = hideShadows;
    result.hasBottomRow = bottomRow;
    return result;
}

// Empty on purpose: it only gives the parameterised test its row type.
class ButtonStyleTable : public testing::TestWithParam<StyleRow>
{
};

TEST_P(ButtonStyleTable, EnabledLookFollowsTheStyle)
{
    const StyleRow row = GetParam();
    const KadenzoButtonLook look = resolveKadenzoButton(row.style, Size::small);
    EXPECT_EQ(look.background.rgba(), row.background);
    EXPECT_EQ(look.titleColor.rgba(), row.titleColor);
    EXPECT_EQ(look.titleSize, row.titleSize);
    EXPECT_EQ(look.titleWeight, row.titleWeight);
    EXPECT_EQ(look.cornerRadius, row.radiusAtSmall);
    // Fatal, because the next step dereferences both borders whenever the row has one.
    ASSERT_EQ(look.border.has_value(), row.border.has_value());
    if (row.border)
    {
        EXPECT_EQ(look.border->rgba(), *row.border);
    }
    // The inner shadow is separate from the outer sets: `selected` has it and lists no outer
    // shadows (0), while the other styles must not have it.
    EXPECT_EQ(look.innerShadow, row.style == Style::selected);
    // Shadows are compared by position, the light ones before the dark one. The counts are fatal
    // checks so that the indexing after them stays in range.
    switch (row.shadows)
    {
    case 'A':
        ASSERT_EQ(look.shadows.size(), 2u);
        EXPECT_EQ(look.shadows[0], (BoxShadow{QColor(255, 255, 255, 89), {-2, -2}, 2}));
        EXPECT_EQ(look.shadows[1], (BoxShadow{QColor(0, 0, 0, 37), {2, 2}, 2}));
        break;
    // B and D are the same while the button is enabled. They part when it is disabled:
    // DisabledLoadingAndTheirExceptions expects the dark shadow of secondaryAssignment, the style
    // with set D, at (1, 1) instead of (2, 2).
    case 'B':
    case 'D':
        ASSERT_EQ(look.shadows.size(), 3u);
        EXPECT_EQ(look.shadows[0], (BoxShadow{QColor(0xF8, 0xF8, 0xF8), {-3, -3}, 6}));
        EXPECT_EQ(look.shadows[1], (BoxShadow{QColor(0xF8, 0xF8, 0xF8), {-2, -2}, 2}));
        EXPECT_EQ(look.shadows[2], (BoxShadow{QColor(0, 0, 0, 37), {2, 2}, 2}));
        break;
    // Set C uses pure white for its light shadow where B and D use F8F8F8.
    case 'C':
        ASSERT_EQ(look.shadows.size(), 3u);
        EXPECT_EQ(look.shadows[0], (BoxShadow{QColor(255, 255, 255), {-3, -3}, 6}));
        EXPECT_EQ(look.shadows[2], (BoxShadow{QColor(0, 0, 0, 37), {2, 2}, 2}));
        break;
    default:
        EXPECT_TRUE(look.shadows.empty());
    }
    EXPECT_TRUE(look.acceptsPresses);
    EXPECT_FALSE(look.spinnerSize);
}

// Reading one row: `cancel` has an EFEFEF fill, a 696969 title at size 15 and weight 500, no outer
// shadows, an AFAFAF border and a corner radius of 24.
INSTANTIATE_TEST_SUITE_P(
    EveryStyle, ButtonStyleTable,
    testing::Values(StyleRow{Style::primarySummary, 0xFF007FD5, kWhite, 15, 500, 'A', {}, 24},
                    StyleRow{Style::primary, 0xFF007FD5, kWhite, 15, 500, 'B', {}, 24},
                    StyleRow{Style::primaryBlack, 0xFF000000, kWhite, 15, 500, 'B', {}, 24},
                    StyleRow{Style::primaryGreen, 0xFF2F8400, kWhite, 15, 500, 'B', {}, 24},
                    StyleRow{Style::primaryFollow, 0xFF007FD5, kWhite, 13, 400, 0, {}, 24},
                    StyleRow{Style::secondary, 0xFFEFEFEF, 0xFF007FD5, 15, 500, 'B', {}, 24},
                    StyleRow{Style::secondaryFollow, 0xFFF8F8F8, 0xFF007FD5, 13, 400, 0, 0xFF007FD5, 24},
                    StyleRow{Style::secondaryAssignment, 0xFFEFEFEF, 0xFF696969, 15, 500, 'D', {}, 24},
                    StyleRow{Style::secondaryGreen, 0xFFEFEFEF, 0xFF2F8400, 15, 500, 'B', {}, 24},
                    StyleRow{Style::secondaryRect, 0xFFEFEFEF, kWhite, 15, 500, 'B', {}, 4},
                    StyleRow{Style::tertiary, 0xFF696969, 0xFF696969, 15, 500, 'B', {}, 24},
                    StyleRow{Style::tutorial, 0xFFFF7F00, kWhite, 13, 700, 0, {}, 24},
                    StyleRow{Style::cancel, 0xFFEFEFEF, 0xFF696969, 15, 500, 0, 0xFFAFAFAF, 24},
                    StyleRow{Style::cancelLight, 0xFFF8F8F8, 0xFF696969, 15, 500, 0, 0xFFAFAFAF, 24},
                    StyleRow{Style::selected, 0xFF2F8400, kWhite, 15, 500, 0, {}, 24},
                    StyleRow{Style::notSelected, 0xFFF8F8F8, 0xFF696969, 15, 500, 'C', {}, 24}));

TEST(ButtonSizeTable, HeightAndPaddingPerSize)
{
    struct Row
    {
        Size size;
        int height;
        // In QMargins order: left, top, right, bottom. The image sizes have an empty value, which
        // is zero on all sides.
        QMargins padding;
    };
    const Row rows[] = {
        {Size::regular, 56, {48, 16, 48, 16}},
        {Size::small, 48, {48, 16, 48, 16}},
        {Size::smallFixedWidth, 48, {16, 14, 16, 14}},
        {Size::thin, 24, {36, 4, 36, 4}},
        {Size::verySmall, 32, {0, 8, 0, 8}},
        {Size::verySmallWithPadding, 32, {24, 8, 24, 8}},
        {Size::image, 48, {}},
        {Size::regularImage, 40, {}},
        {Size::smallImage, 32, {}},
        {Size::thinImage, 24, {}},
    };
    for (const Row& row : rows)
    {
        const KadenzoButtonLook look = resolveKadenzoButton(Style::primary, row.size);
        EXPECT_EQ(look.minimumHeight, row.height) << toString(row.size).toStdString();
        EXPECT_EQ(look.padding, row.padding) << toString(row.size).toStdString();
        // With the primary style the ends are half circles at each size: 56 high gives a radius of
        // 28, 24 high gives 12.
        EXPECT_EQ(look.cornerRadius, row.height / 2.0);
    }
    // Disabling changes this size's vertical padding from 14 to 16; the horizontal 16 stays.
    EXPECT_EQ(resolveKadenzoButton(Style::primary, Size::smallFixedWidth, state(false)).padding,
              QMargins(16, 16, 16, 16));
}

TEST(ButtonStates, DisabledLoadingAndTheirExceptions)
{
    // Disabled: ACACAC, white 14/500, no presses; an `image` keeps its background.
    KadenzoButtonLook look = resolveKadenzoButton(Style::secondary, Size::small, state(false));
    // rgb() returns the colour with its alpha set to opaque, so this compares only the red, green
    // and blue parts. The style table uses rgba() and checks the alpha too.
    EXPECT_EQ(look.background.rgb(), 0xFFACACACu);
    EXPECT_EQ(look.titleColor.rgba(), kWhite);
    EXPECT_EQ(look.titleSize, 14);
    EXPECT_EQ(look.titleWeight, 500);
    EXPECT_FALSE(look.acceptsPresses);
    // The title still turns white, so only the background is exempt from the disabled look.
    look = resolveKadenzoButton(Style::secondary, Size::image, state(false));
    EXPECT_EQ(look.background.rgb(), 0xFFEFEFEFu);
    EXPECT_EQ(look.titleColor.rgba(), kWhite);
    // The assignment style has disabled colours of its own: the fill stays EFEFEF and the title
    // fades from 696969 to C9C9C9. Its dark shadow, the third in the list, moves closer, from (2,
    // 2) to (1, 1).
    look = resolveKadenzoButton(Style::secondaryAssignment, Size::smallFixedWidth, state(false));
    EXPECT_EQ(look.background.rgb(), 0xFFEFEFEFu);
    EXPECT_EQ(look.titleColor.rgb(), 0xFFC9C9C9u);
    EXPECT_EQ(look.shadows[2].offset, QPointF(1, 1));

    // Disabled and loading: the disabled background and the spinner, no presses.
    look = resolveKadenzoButton(Style::primaryGreen, Size::regular, state(false, true));
    EXPECT_EQ(look.background.rgb(), 0xFFACACACu);
    EXPECT_EQ(look.spinnerSize, 24);
    EXPECT_FALSE(look.acceptsPresses);

    // Loading: ACACAC only for `primary`.
    EXPECT_EQ(resolveKadenzoButton(Style::primary, Size::regular, state(true, true)).background.rgb(),
              0xFFACACACu);
    EXPECT_EQ(resolveKadenzoButton(Style::primaryGreen, Size::regular, state(true, true)).background.rgb(),
              0xFF2F8400u);
    // Both sizes are 32 high, so the spinner does not follow from the height: the padded one gets
    // 16 and the other keeps 24.
    EXPECT_EQ(resolveKadenzoButton(Style::primary, Size::verySmallWithPadding, state(true, true)).spinnerSize,
              16);
    EXPECT_EQ(resolveKadenzoButton(Style::primary, Size::verySmall, state(true, true)).spinnerSize, 24);

    // hideShadows keeps `selected`'s inner shadow.
    look = resolveKadenzoButton(Style::selected, Size::verySmall, state(true, false, true));
    EXPECT_TRUE(look.shadows.empty());
    EXPECT_TRUE(look.innerShadow);
    EXPECT_TRUE(resolveKadenzoButton(Style::primary, Size::small, state(true, false, true)).shadows.empty());

    // Follow padding, except at thinImage; a bottom row has none and a smaller title.
    EXPECT_EQ(resolveKadenzoButton(Style::secondaryFollow, Size::thin).padding, QMargins(16, 4, 16, 4));
    // thinImage has no padding to begin with, and the follow styles do not add theirs to it.
    EXPECT_EQ(resolveKadenzoButton(Style::secondaryFollow, Size::thinImage).padding, QMargins());
    // Compared with the plain look of this size and style, the bottom row takes the padding from
    // (16, 14) to zero and the title from 15 to 14.
    look = resolveKadenzoButton(Style::secondaryAssignment, Size::smallFixedWidth,
                                state(true, false, false, true));
    EXPECT_EQ(look.padding, QMargins());
    EXPECT_EQ(look.titleSize, 14);

    EXPECT_EQ(toString(Style::secondaryAssignment), QStringLiteral("KadenzoButtonStyle.secondaryAssignment"));
    EXPECT_EQ(toString(Size::verySmallWithPadding), QStringLiteral("KadenzoButtonSize.verySmallWithPadding"));
    EXPECT_DOUBLE_EQ(blurSigma(10), 6.2735);
    // The primary style has shadow set B. Its widest shadow is offset by 3 and blurred by 6, which
    // makes 9; the dark one reaches only 2 + 2 = 4.
    EXPECT_EQ(shadowMargin(resolveKadenzoButton(Style::primary, Size::small).shadows), 9);
}

TEST(KadenzoButtonWidget, PressesRunTheActionOnlyWhenEnabledAndNotLoading)
{
    KadenzoButton button(Style::primary, Size::small, QStringLiteral("Sign in"));
    int calls = 0;
    button.setOnPressed([&] { ++calls; });
    showAt(button, button.sizeHint());
    // Worked out once for the whole test, since nothing below resizes the button.
    const QPoint centre = button.boxRect().center();

    // Press and release are sent apart so that isDown() can be read in between; the action runs on
    // the release, not on the press.
    QTest::mousePress(&button, Qt::LeftButton, {}, centre);
    EXPECT_TRUE(button.isDown());
    QTest::mouseRelease(&button, Qt::LeftButton, {}, centre);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(button.isDown());

    // The shadow margin takes no presses.
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(2, 2));
    // The point (2, 2) lies inside the 9-pixel room that the primary style's shadows need, so the
    // click hits the widget but not its box.
    EXPECT_EQ(calls, 1);

    // Being disabled or loading is each enough to refuse the mouse and the Space key. The spinner
    // depends on loading alone, so the last pair has one even though the button is disabled.
    for (auto [enabled, loading] : {std::pair{false, false}, {true, true}, {false, true}})
    {
        button.setButtonEnabled(enabled);
        button.setLoading(loading);
        QTest::mouseClick(&button, Qt::LeftButton, {}, centre);
        QTest::keyClick(&button, Qt::Key_Space);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(button.spinner() != nullptr, loading);
        // The button keeps its disabled state itself and leaves Qt's own enabled flag set, so code
        // that wants to know whether it accepts presses cannot ask isEnabled().
        EXPECT_TRUE(button.isEnabled()); // never greyed through Qt
    }
    button.setButtonEnabled(true);
    button.setLoading(false);
    EXPECT_EQ(button.spinner(), nullptr);
    // Return presses the button just as Space does, and the single call on top of the first shows
    // that the refused presses were not stored up.
    QTest::keyClick(&button, Qt::Key_Return);
    EXPECT_EQ(calls, 2);
}

// The left- and rightmost columns with the title's white ink, on the box's
// middle rows.
std::pair<int, int> titleInk(const QImage& picture, QRect box)
{
    // Starts outside the picture on both sides so that the first ink pixel replaces both values.
    // Without ink the result is {width, -1}, which gives a negative ink width to the caller.
    int left = picture.width();
    int right = -1;
    for (int y = box.center().y() - 6; y <= box.center().y() + 6; ++y)
    {
        // Four columns at each side are left out to keep the box's edges out of the search.
        for (int x = box.left() + 4; x <= box.right() - 4; ++x)
        {
            // Only nearly white, opaque pixels count. The primary fill 007FD5 has a qGray of 96,
            // far below 0xD0 (208), so it is not taken for ink. Faint antialiased edges of the
            // letters are missed too, so the callers allow a few pixels.
            if (qGray(picture.pixel(x, y)) > 0xD0 && qAlpha(picture.pixel(x, y)) == 255)
            {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    return {left, right};
}

TEST(KadenzoButtonWidget, ATitleTooLongForThePaddingTakesSomeOfItBeforeItIsElided)
{
    const QString title = QStringLiteral("Configurar módulo de batería");
    // Never shown; it only supplies the title font and the padding from which the widths below are
    // worked out.
    KadenzoButton probe(Style::primary, Size::regular, title);
    const double advance = QFontMetricsF(probe.titleFont()).horizontalAdvance(title);
    const int padding = probe.look().padding.left();
    // Fatal, because the rows below are built on this padding.
    ASSERT_EQ(padding, 48);
    struct Row
    {
        // The box's width less the title's advance.
        int spare;
        // Whether the title must appear unshortened. It fits while the spare room leaves 16 on
        // each side, 32 in all: 40 leaves 20 a side and passes, 20 would leave 10 and so the title
        // is elided.
        bool whole;
    };
    // With less than 2 × 48 spare the padding gives way, down to 16 a side.
    for (const Row row :
         {Row{2 * padding + 4, true}, Row{2 * padding - 10, true}, Row{40, true}, Row{20, false}})
    {
        SCOPED_TRACE(row.spare);
        KadenzoButton button(Style::primary, Size::regular, title);
        showAt(button, QSize(200, 80));
        // The widget is wider than its box by the shadow margin. It is shown once at a provisional
        // size to measure that margin, then resized so that the box comes out at the title's
        // advance plus the spare room.
        const int margin = button.width() - button.boxRect().width();
        showAt(button, QSize(int(std::ceil(advance)) + row.spare + margin, 80));
        QImage picture(button.size(), QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::black);
        // DrawChildren without DrawWindowBackground leaves the black fill around the box, so
        // nothing but the title is bright.
        button.render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
        const auto [left, right] = titleInk(picture, button.boxRect());
        const int ink = right - left + 1;
        if (row.whole)
        {
            // The visible ink is slightly narrower than the advance, which includes the space
            // beside the outer letters; hence the 4 pixels of tolerance.
            EXPECT_GE(ink, advance - 4) << "elided to " << ink << " of " << advance;
        }
        else
        {
            EXPECT_LT(ink, advance - 4);
        }
        // Never closer than 16 to the box's sides.
        EXPECT_GE(left, button.boxRect().left() + 16 - 2);
        EXPECT_LE(right, button.boxRect().right() - 16 + 2);
    }
}

TEST(KadenzoButtonWidget, AnActionMayDeleteTheButton)
{
    auto* button = new KadenzoButton(Style::cancel, Size::small, QStringLiteral("Close"));
    QPointer<KadenzoButton> watch(button);
    // The action destroys the button while its own release is still being handled. After running
    // the action the widget must therefore not touch its members again, and the handler must
    // survive its own std::function being destroyed.
    button->setOnPressed([button] { delete button; });
    showAt(*button, button->sizeHint());
    QTest::mouseClick(button, Qt::LeftButton, {}, button->boxRect().center());
    EXPECT_TRUE(watch.isNull());
}

TEST(KadenzoButtonWidget, TheSpinnerSitsInTheBoxInThePrimaryColour)
{
    KadenzoButton button(Style::primaryGreen, Size::verySmallWithPadding, QStringLiteral("Go"));
    button.setLoading(true);
    showAt(button, QSize(160, button.sizeHint().height()));
    ASSERT_NE(button.spinner(), nullptr);
    EXPECT_EQ(button.spinner()->indicatorSize(), 16);
    // The spinner takes the scheme's primary colour even on a green button; it does not follow the
    // button's style.
    EXPECT_EQ(button.spinner()->color(), Theme::schemePrimary);
    EXPECT_TRUE(button.spinner()->isSpinning());
    // The spinner widget covers the whole box, although the indicator it draws is only 16 across.
    EXPECT_EQ(button.spinner()->geometry(), button.boxRect());
    button.hide();
    // Hiding the button stops the animation but keeps the spinner object, which is why it can
    // still be asked here.
    EXPECT_FALSE(button.spinner()->isSpinning());
}

TEST(KadenzoButtonWidget, EachSizeAndStyleIsBlurredOnce)
{
    // The cache outlives a single button, so shadows blurred by earlier tests would otherwise make
    // this count come out too low.
    BoxShadowPainter::clearCache();
    QWidget page;
    auto* grid = new QGridLayout(&page);
    // Twenty equal buttons in five rows of four; index 7, for instance, goes to row 1, column 3.
    // The same style, size and width give them the same shadows to share.
    for (int i = 0; i < 20; ++i)
    {
        auto* button = new KadenzoButton(Style::secondary, Size::small, QStringLiteral("Cancel"));
        button->setFixedWidth(220);
        grid->addWidget(button, i / 4, i % 4);
    }
    const int before = BoxShadowPainter::blurCount();
    showAt(page, QSize(1000, 400));
    grab(page);
    grab(page);
    // One blur serves all twenty buttons and both grabs. The three shadows of the style count as
    // one, too.
    EXPECT_EQ(BoxShadowPainter::blurCount() - before, 1);
}

// A background whose every pixel differs from its neighbours, so that any
// rounding of the composed background against it shows.
QImage speckled(QSize size, double ratio)
{
    // The image is allocated in device pixels: an area of 260 × 90 at ratio 2 becomes 520 × 180.
    // Setting the ratio afterwards lets the painter go on working in the logical size.
    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    for (int y = 0; y < image.height(); ++y)
    {
        for (int x = 0; x < image.width(); ++x)
        {
            // Each channel wraps at 256. Pixel (1, 0) is (37, 5, 91) and its neighbour (0, 1) is
            // (11, 53, 91), so a copy that is off by a pixel does not go unnoticed.
            image.setPixel(x, y, qRgb((x * 37 + y * 11) % 256, (x * 5 + y * 53) % 256, (x * y + 91) % 256));
        }
    }
    return image;
}

// Draws the same background twice through the cache and once part by part, and requires all three
// pictures to be identical, with no tolerance. A cached background that is rounded differently
// when blended fails here.
TEST(ButtonBackgroundCache, CopiesThePixelsThePartsDraw)
{
    struct Row
    {
        const char* name;
        Style style;
        Size size;
        KadenzoButtonState state;
    };
    const Row rows[] = {
        {"shadows A", Style::primarySummary, Size::regular, state(true)},
        {"shadows B", Style::primary, Size::small, state(true)},
        {"shadows C", Style::notSelected, Size::verySmallWithPadding, state(true)},
        {"shadows D, disabled", Style::secondaryAssignment, Size::smallFixedWidth, state(false)},
        {"inner shadow", Style::selected, Size::small, state(true)},
        {"border", Style::cancel, Size::thin, state(true)},
        {"border, no shadows", Style::secondaryFollow, Size::small, state(true, false, true)},
        {"square corners", Style::secondaryRect, Size::regular, state(true)},
    };
    const QSize area(260, 90);
    // The box on whole pixels inside the shadow room, and with room cut
    // short on the left and top (a widget whose margin is smaller).
    const QRect boxes[] = {QRect(23, 19, 201, 48), QRect(5, 3, 180, 48)};
    for (const Row& row : rows)
    {
        KadenzoButtonLook look = resolveKadenzoButton(row.style, row.size, row.state);
        for (double ratio : {1.0, 2.0})
        {
            for (QRect box : boxes)
            {
                // The boxes' own height of 48 is only a placeholder: each look brings its own,
                // from 24 for `thin` to 56 for `regular`. The loop works on a copy, so the array
                // keeps its values for the next row.
                box.setHeight(look.minimumHeight);
                const QRect visible(QPoint(0, 0), area);
                const QImage background = speckled(area, ratio);
                // Both ways start from a fresh copy of the speckled background and use the same
                // render hints, so a difference can only come from the painting itself.
                const auto draw = [&](bool cached)
                {
                    QImage image = background.copy();
                    QPainter painter(&image);
                    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
                    if (cached)
                    {
                        ButtonBackground::paint(painter, box, look, 1.0, visible);
                    }
                    else
                    {
                        ButtonBackground::paintParts(painter, box, look, 1.0);
                    }
                    return image;
                };
                const int composedBefore = ButtonBackground::composeCount();
                const QImage first = draw(true);
                // The second cached drawing may reuse what the first one composed, so it checks
                // the kept picture as well as the new one.
                const QImage later = draw(true);
                const QImage parts = draw(false);
                const std::string where = std::string(row.name) + " at " + std::to_string(ratio) +
                                          ", box at " + std::to_string(box.x());
                EXPECT_TRUE(first == parts) << where;
                EXPECT_TRUE(later == parts) << where;
                // At most one and not exactly one, since an earlier pass may already have composed
                // a picture that fits. Two would mean that the second drawing did not find the
                // first one's result.
                EXPECT_LE(ButtonBackground::composeCount() - composedBefore, 1) << where;
            }
        }
    }
}

// The button drawn over the page colour at `ratio`.
QImage drawn(QWidget& widget, double ratio)
{
    // Sized in device pixels like speckled(), so at ratio 2 the widget is drawn with twice the
    // pixels on each side.
    QImage image(widget.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(QColor(0xEF, 0xEF, 0xEF));
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

TEST(ButtonBackgroundCache, AChangeDrawsTheNewLookNotAKeptOne)
{
    struct Row
    {
        const char* name;
        std::function<void(KadenzoButton&)> change;
        // Whether the picture must differ from the one before the change. It is false for
        // hovering, which must leave the look alone, and this also keeps the test from passing on
        // changes that do nothing.
        bool changesLook;
        Style style = Style::secondary;
    };
    const Row rows[] = {
        {"disabled", [](KadenzoButton& button) { button.setButtonEnabled(false); }, true},
        {"loading", [](KadenzoButton& button) { button.setLoading(true); }, true},
        {"shadows hidden", [](KadenzoButton& button) { button.setHideShadows(true); }, true},
        {"other style", [](KadenzoButton& button) { button.setButtonStyle(Style::primaryGreen); }, true},
        {"same shadows, other fill",
         [](KadenzoButton& button) { button.setButtonStyle(Style::secondaryGreen); }, true},
        {"wider", [](KadenzoButton& button) { button.resize(button.width() + 30, button.height()); }, true},
        {"other size", [](KadenzoButton& button) { button.setButtonSize(Size::regular); }, true},
        {"pressed",
         [](KadenzoButton& button)
         { QTest::mousePress(&button, Qt::LeftButton, {}, button.boxRect().center()); },
         true},
        {"hovered",
         [](KadenzoButton& button)
         {
             QTest::mouseMove(&button, button.boxRect().center());
             flushEvents();
         },
         false},
        // Only the dark shadow moves: same fill, same shadow room.
        {"assignment disabled", [](KadenzoButton& button) { button.setButtonEnabled(false); }, true,
         Style::secondaryAssignment},
    };
    for (const Row& row : rows)
    {
        for (double ratio : {1.0, 2.0})
        {
            // A new button for each row and ratio, so that one change does not carry over into the
            // next.
            KadenzoButton button(row.style, Size::small, QStringLiteral("Continue"));
            showAt(button, QSize(220, button.sizeHint().height()));
            // This drawing leaves the old look in the cache. The changed button is then drawn with
            // the old entry still there, and once more after the cache is emptied. If a lookup
            // ignored something that had changed, `after` would show the old background and differ
            // from `fresh`.
            const QImage before = drawn(button, ratio);
            row.change(button);
            const QImage after = drawn(button, ratio);
            ButtonBackground::clearCache();
            const QImage fresh = drawn(button, ratio);
            const std::string where = std::string(row.name) + " at " + std::to_string(ratio);
            EXPECT_TRUE(after == fresh) << where;
            EXPECT_EQ(after != before, row.changesLook) << where;
            if (button.isDown())
            {
                // The test's mouse lets go, so the next row's moves press nothing.
                QTest::mouseRelease(&button, Qt::LeftButton, {}, button.boxRect().center());
            }
        }
    }
}

TEST(KadenzoButtonGallery, EveryStyleInItsStates)
{
    QWidget page;
    auto* grid = new QGridLayout(&page);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(4);
    // Walks the enum by number up to secondaryGreen, so a style added after that one is not drawn
    // until this bound and the later ones are moved.
    for (int s = 0; s <= int(Style::secondaryGreen); ++s)
    {
        const Style style = Style(s);
        // Cuts off the 19 characters of "KadenzoButtonStyle."; the sizes further down lose the 18
        // of "KadenzoButtonSize.".
        auto* name = new QLabel(toString(style).mid(19));
        grid->addWidget(name, s, 0);
        for (int column = 0; column < 4; ++column)
        {
            auto* button = new KadenzoButton(style, Size::small, QStringLiteral("Continue"));
            // The four columns are enabled, disabled, loading, and both disabled and loading. The
            // checks at the end of the test rely on this order.
            button->setButtonEnabled(column != 1 && column != 3);
            button->setLoading(column >= 2);
            button->setFixedWidth(200);
            grid->addWidget(button, s, column + 1);
        }
    }
    int row = int(Style::secondaryGreen) + 1;
    // The sizes go below the styles, four to a line: z = 5 lands one line down in grid column 2.
    // Column 0 is left to the style names.
    for (int z = 0; z <= int(Size::verySmallWithPadding); ++z)
    {
        auto* button = new KadenzoButton(Style::primary, Size(z), toString(Size(z)).mid(18));
        grid->addWidget(button, row + z / 4, z % 4 + 1, Qt::AlignLeft);
    }
    auto* assignment =
        new KadenzoButton(Style::secondaryAssignment, Size::smallFixedWidth, QStringLiteral("Snare"));
    auto* note = new QLabel(QStringLiteral("Note 38"));
    assignment->setBottomRow(note);
    grid->addWidget(assignment, row + 3, 3);
    showAt(page, page.sizeHint());
    const QList<KadenzoButton*> buttons = page.findChildren<KadenzoButton*>();
    for (KadenzoButton* button : buttons)
    {
        EXPECT_GE(button->width(), button->sizeHint().width()) << button->title().toStdString();
        // Every box whole on the page and clear of the others.
        const QRect box = button->boxRect().translated(button->pos());
        // boxRect() is in the button's own coordinates. Adding pos() puts it in the page's,
        // because the buttons are direct children of the page.
        EXPECT_TRUE(page.rect().contains(box)) << button->title().toStdString();
        // Boxes are compared and not whole widgets, so the shadow margins of neighbouring buttons
        // may overlap.
        for (KadenzoButton* other : buttons)
        {
            if (other != button)
            {
                EXPECT_FALSE(box.intersects(other->boxRect().translated(other->pos())))
                    << button->title().toStdString() << " and " << other->title().toStdString();
            }
        }
    }
    // Each style's row shows its four states apart: enabled, disabled, and
    // the two with the spinner instead of the title.
    for (int s = 0; s <= int(Style::secondaryGreen); ++s)
    {
        SCOPED_TRACE(toString(Style(s)).toStdString());
        // Hides the state() helper inside this loop, so the helper cannot be called here.
        KadenzoButton* state[4];
        for (int column = 0; column < 4; ++column)
        {
            // One column is added because column 0 of the grid holds the style's name.
            state[column] = qobject_cast<KadenzoButton*>(grid->itemAtPosition(s, column + 1)->widget());
            ASSERT_NE(state[column], nullptr);
            const bool loading = column >= 2;
            EXPECT_EQ(state[column]->spinner() != nullptr && state[column]->spinner()->isVisible(), loading);
        }
        const QImage enabled = drawn(*state[0], 1);
        EXPECT_FALSE(enabled == drawn(*state[1], 1)) << "the disabled look is the enabled one";
        EXPECT_FALSE(enabled == drawn(*state[2], 1)) << "loading looks as the title does";
        // The disabled ones are filled with the disabled background, beside
        // the title or the spinner.
        for (const int column : {1, 3})
        {
            // The sample is taken half the box's height in from the left, 24 pixels at a height of
            // 48, on the middle row. That is past the rounded corner and still left of the centred
            // title or spinner.
            const QRect box = state[column]->boxRect();
            EXPECT_EQ(drawn(*state[column], 1)
                          .pixelColor(box.left() + box.height() / 2, box.center().y())
                          .name()
                          .toStdString(),
                      state[column]->look().background.name().toStdString())
                << column;
        }
    }
    // The assignment button's note sits inside its box, under the title.
    EXPECT_TRUE(note->isVisible());
    // The note's corner is mapped into the button's coordinates first, since boxRect() uses those
    // and the note may sit deeper in the widget tree.
    EXPECT_TRUE(assignment->boxRect().contains(QRect(note->mapTo(assignment, QPoint(0, 0)), note->size())));
    saveScreenshot(page, QStringLiteral("shared_buttons"));
}

} // namespace
} // namespace kadenzo::test
