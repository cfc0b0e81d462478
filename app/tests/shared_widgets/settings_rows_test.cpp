// The settings rows and sections, the profile row and the round profile
// picture with its overlay and full-window view.
#include "shared_widgets_test_support.h"
#include "test_http_server.h"
#include "utils/images/network_image_cache.h"
#include "widgets/navigation/navigator.h"
#include "widgets/page/elided_label.h"
#include "widgets/page/profile_picture_widget.h"
#include "widgets/page/profile_widget.h"
#include "widgets/page/settings_button.h"
#include "widgets/page/styled_label.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QVBoxLayout>

namespace kadenzo::test
{
namespace
{

// Whether the pixel at `point` carries the row's fill (not the transparent
// background around a rounded corner).
bool filledAt(const QImage& image, QPoint point)
{
    // The images come from grab, which starts out transparent, so alpha 255 means fully painted. A
    // pixel that a rounded corner covers in part has a lower alpha and counts as not filled.
    return qAlpha(image.pixel(point)) == 255;
}

// Leaving out the action gives a row with an empty function, which is the case of a row that
// cannot be tapped.
SettingsButtonOptions rowOptions(const QString& title, SettingsButtonType type,
                                 std::function<void()> onPressed = {})
{
    SettingsButtonOptions options;
    options.title = title;
    options.type = type;
    options.onPressed = std::move(onPressed);
    return options;
}

TestHttpServer::Response answer(QByteArray body)
{
    TestHttpServer::Response response;
    response.body = std::move(body);
    return response;
}

TEST(SettingsButton, EachPositionHasItsSpaceCornersAndDivider)
{
    // The expected look of each position: the clear space above and below, which corners are
    // round, and whether a divider closes the row. A bottom or individual row ends its group and
    // has none.
    const struct
    {
        SettingsButtonType type;
        int above;
        int below;
        bool roundTop;
        bool roundBottom;
        bool divider;
    } cases[] = {
        {SettingsButtonType::top, 16, 0, true, false, true},
        {SettingsButtonType::center, 0, 0, false, false, true},
        {SettingsButtonType::bottom, 0, 16, false, true, false},
        {SettingsButtonType::individual, 8, 8, true, true, false},
    };
    QWidget gallery;
    auto* column = new QVBoxLayout(&gallery);
    column->setSpacing(0);
    for (const auto& c : cases)
    {
        SettingsButton row(rowOptions(QStringLiteral("Row"), c.type, [] {}));
        showAt(row, QSize(300, row.sizeHint().height()));
        const int dividerHeight = c.divider ? 1 : 0;
        // The outer space and the divider add to the fixed row height: a top row is 16 +
        // kRowHeight + 1 + 0 high, an individual one 8 + kRowHeight + 0 + 8.
        EXPECT_EQ(row.height(), c.above + SettingsButton::kRowHeight + dividerHeight + c.below);
        const QRect box = row.rowRect();
        EXPECT_EQ(box.top(), c.above);
        const QImage image = grab(row);
        // One pixel in from a square corner is filled and from a round one is not, so the negated
        // check equals the flag.
        EXPECT_EQ(!filledAt(image, box.topLeft() + QPoint(1, 1)), c.roundTop);
        // The right and bottom of a QRect are its last pixels inside, so this point too is one
        // pixel in from the corner. On a row with a divider it lies just above that line.
        EXPECT_EQ(!filledAt(image, QPoint(box.right() - 1, box.bottom() - 1)), c.roundBottom);
        EXPECT_TRUE(filledAt(image, box.center()));
        // The row's box includes the divider as its last pixel row. The column 150 is the middle
        // of the 300 wide row, clear of the corners.
        EXPECT_EQ(image.pixelColor(150, box.bottom()) == Theme::divider, c.divider);
        if (c.above > 0)
        {
            // The pixel just above the box must stay transparent: the outer space belongs to the
            // widget but is not painted.
            EXPECT_EQ(qAlpha(image.pixel(150, c.above - 1)), 0);
        }
        // The gallery needs a widget of its own, because the row checked above is destroyed at the
        // end of this pass. Adding it to the column makes it a child of the gallery, which then
        // deletes it.
        SettingsButtonOptions shown = rowOptions(QStringLiteral("Row"), c.type, [] {});
        shown.subtitle = QStringLiteral("subtitle");
        column->addWidget(new SettingsButton(shown));
    }
    auto* value = new ElidedLabel;
    value->setText(QStringLiteral("On"));
    SettingsButtonOptions website = rowOptions(QStringLiteral("Website"), SettingsButtonType::top, [] {});
    website.trailing = value;
    website.showsLinkIcon = true;
    column->addWidget(new SettingsButton(website));
    SettingsButtonOptions inactive =
        rowOptions(QStringLiteral("Inactive"), SettingsButtonType::bottom, [] {});
    inactive.isActive = false;
    column->addWidget(new SettingsButton(inactive));
    column->addWidget(new SettingsSectionWidget(QStringLiteral("Section")));
    showAt(gallery, QSize(340, gallery.sizeHint().height()));
    saveScreenshot(gallery, QStringLiteral("settings_buttons"));
}

TEST(SettingsButton, WithoutAnActionShowsNoArrowAndIgnoresTapsWhileAnInactiveRowStaysTappable)
{
    int taps = 0;
    SettingsButton row(rowOptions(QStringLiteral("Clear"), SettingsButtonType::individual));
    showAt(row, QSize(300, row.sizeHint().height()));
    // The arrow exists even without an action and is merely hidden, so the pointer is checked
    // before its visibility is read.
    ASSERT_NE(row.disclosureArrow(), nullptr);
    EXPECT_FALSE(row.disclosureArrow()->isVisible());
    QTest::mouseClick(&row, Qt::LeftButton, {}, row.rowRect().center());

    row.setOnPressed([&] { ++taps; });
    EXPECT_TRUE(row.disclosureArrow()->isVisible());
    // Inactive is separate from having no action: the click that follows must still raise the
    // count to 1.
    row.setActive(false);
    QTest::mouseClick(&row, Qt::LeftButton, {}, row.rowRect().center());
    EXPECT_EQ(taps, 1);
    // The outer space is not part of the row.
    QTest::mouseClick(&row, Qt::LeftButton, {}, QPoint(150, 2));
    // An individual row starts 8 pixels down, so the click at y = 2 misses it and the count stays
    // at 1.
    EXPECT_EQ(taps, 1);
    // An empty function takes the action away again, and the arrow goes with it.
    row.setOnPressed({});
    QTest::mouseClick(&row, Qt::LeftButton, {}, row.rowRect().center());
    EXPECT_EQ(taps, 1);
    EXPECT_FALSE(row.disclosureArrow()->isVisible());
}

TEST(ProfileWidget, ShowsTitleTrailingAndArrowInOrderOnARoundedCard)
{
    ProfileWidget plain(QStringLiteral("Name"), nullptr, false);
    showAt(plain, QSize(300, ProfileWidget::kHeight));
    EXPECT_EQ(plain.height(), 64);
    EXPECT_FALSE(plain.showsArrow());
    EXPECT_EQ(plain.titleLabel()->text(), QStringLiteral("Name"));
    const QImage card = grab(plain);
    EXPECT_EQ(qAlpha(card.pixel(1, 1)), 0); // radius 20
    EXPECT_EQ(card.pixelColor(150, 32), Theme::card);

    auto* value = new ElidedLabel;
    value->setAlignment(Qt::AlignRight);
    value->setText(QStringLiteral("Berlin, Germany"));
    ProfileWidget full(QStringLiteral("Location"), value, true);
    showAt(full, QSize(300, ProfileWidget::kHeight));
    // The right edge is the last pixel inside, so a strictly greater left edge means that title,
    // value and arrow do not overlap.
    EXPECT_GT(value->geometry().left(), full.titleLabel()->geometry().right());
    EXPECT_GT(full.arrow()->geometry().left(), value->geometry().right());
    // The arrow keeps 16 pixels to the edge of the 300 wide row, and its last pixel is one less,
    // at 283.
    EXPECT_EQ(full.arrow()->geometry().right(), 300 - 16 - 1);

    // Without a title no label is made at all, and the arrow must keep its place at the right
    // instead of moving into the gap.
    ProfileWidget arrowOnly(std::nullopt, nullptr, true);
    showAt(arrowOnly, QSize(300, ProfileWidget::kHeight));
    EXPECT_EQ(arrowOnly.titleLabel(), nullptr);
    EXPECT_EQ(arrowOnly.arrow()->geometry().right(), 300 - 16 - 1);

    QWidget gallery;
    auto* column = new QVBoxLayout(&gallery);
    column->addWidget(new ProfileWidget(QStringLiteral("Name"), nullptr, false));
    auto* trailing = new ElidedLabel;
    trailing->setAlignment(Qt::AlignRight);
    trailing->setText(QStringLiteral("A rather long place name that does not fit in the row"));
    column->addWidget(new ProfileWidget(QStringLiteral("Location"), trailing, true));
    column->addWidget(new ProfileWidget(QStringLiteral("Date of Birth"), nullptr, true));
    showAt(gallery, QSize(340, 230));
    saveScreenshot(gallery, QStringLiteral("profile_widget_rows"));
}

// The lowest row of dark ink inside `box` of a picture drawn at twice the
// size: the text's baseline when it has no descenders.
int inkBottom(const QImage& picture, QRect box)
{
    // The box is in widget pixels and each covers two picture rows, so rows 10 to 20 become 20 to
    // 41; the + 1 takes in the second half of the last pixel. Going upwards makes the first hit
    // the lowest ink.
    for (int y = 2 * box.bottom() + 1; y >= 2 * box.top(); --y)
    {
        for (int x = 2 * box.left(); x <= 2 * box.right() + 1; ++x)
        {
            // A transparent pixel reads as black, so the alpha is tested before the grey level.
            // The limit skips faint pixels at the edges of glyphs, and the card's fill has to be
            // lighter than it.
            if (qAlpha(picture.pixel(x, y)) > 0 && qGray(picture.pixel(x, y)) < 0x90)
            {
                return y;
            }
        }
    }
    // No ink was found. The callers assert a value above 0, so an empty label fails there instead
    // of matching another empty one.
    return -1;
}

// Compares where the ink of title and value ends for two kinds of label. The texts must have no
// descenders, since a letter such as g would move the lowest ink below the baseline.
TEST(ProfileWidget, AValueStandsOnTheTitlesBaseline)
{
    // The drum kit settings' value (body text) and a place (a one-line label).
    const std::function<QWidget*()> values[] = {
        []
        {
            auto* label = new StyledLabel(Theme::TextStyle::bodyLarge);
            label->setAlignment(Qt::AlignRight);
            label->setText(QStringLiteral("Left"));
            return label;
        },
        []
        {
            auto* label = new ElidedLabel;
            label->setAlignment(Qt::AlignRight);
            label->setText(QStringLiteral("Berlin"));
            return label;
        },
    };
    for (const auto& make : values)
    {
        QWidget* value = make();
        ProfileWidget row(QStringLiteral("Handedness"), value, true);
        showAt(row, QSize(340, ProfileWidget::kHeight));
        // Twice the size with a pixel ratio of 2 lets the text be drawn at double resolution, so
        // an offset of half a widget pixel shows up as one picture row.
        QImage picture(row.size() * 2, QImage::Format_ARGB32_Premultiplied);
        picture.setDevicePixelRatio(2);
        picture.fill(Qt::transparent);
        row.render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
        // A geometry is relative to the widget's parent, so the boxes fit the picture as long as
        // both labels are direct children of the row.
        const int title = inkBottom(picture, row.titleLabel()->geometry());
        const int shown = inkBottom(picture, value->geometry());
        ASSERT_GT(title, 0);
        ASSERT_GT(shown, 0);
        // The tolerance is zero: both must end on the same picture row. The message halves the
        // rows to give widget pixels, so row 77 reads as 38.5.
        EXPECT_LE(std::abs(title - shown), 0)
            << value->metaObject()->className() << ": the title's baseline at " << title / 2.0
            << ", the value's at " << shown / 2.0;
    }
}

// Makes a one-colour picture for the server to send. PNG loses nothing, so a test can expect
// exactly this colour after the picture has been loaded and drawn.
QByteArray pngOf(QColor color, QSize size)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(color);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return png;
}

// Each test gets its own temporary folder and server, so the cache starts empty and request counts
// are not shared between tests. The folder is declared before the cache that is given its path, so
// it is removed after the cache is destroyed.
class ProfilePictureTest : public testing::Test
{
protected:
    void SetUp() override { server.Route("/me.png", answer(pngOf(QColor(0x2F, 0x84, 0x00), {80, 60}))); }

    QTemporaryDir folder;
    NetworkImageCache cache{folder.path()};
    TestHttpServer server;
};

TEST_F(ProfilePictureTest, WithoutAURLShowsThePlaceholderAndIgnoresTaps)
{
    Navigator navigator(new QWidget);
    showAt(navigator, QSize(400, 400));
    // The picture is asked to be tappable, but without a URL there is nothing to open, so
    // isTappable must still say no.
    auto* picture = new ProfilePictureWidget(std::nullopt, 30, QStringLiteral("profile"), true, std::nullopt,
                                             navigator.currentPage(), &cache);
    // A child made after its parent was shown stays hidden until it is shown itself.
    picture->show();
    EXPECT_EQ(picture->size(), QSize(60, 60));
    EXPECT_FALSE(picture->isTappable());
    QTest::mouseClick(picture, Qt::LeftButton);
    // Runs what the click may have queued, so a page opened late would be counted too.
    EXPECT_TRUE(flushEvents());
    EXPECT_EQ(navigator.routeCount(), 1);
    const QImage drawn = grab(*picture);
    EXPECT_EQ(qAlpha(drawn.pixel(1, 1)), 0); // cut to a circle
    EXPECT_EQ(qAlpha(drawn.pixel(30, 30)), 255);
}

TEST_F(ProfilePictureTest, TheOverlayIconIsHalvedUpToRadius50)
{
    // The step lies just above 50: a radius of 50 still gives the icon size 25, while 51 gives 50.
    const struct
    {
        double radius;
        double icon;
    } cases[] = {{12, 25}, {20, 25}, {50, 25}, {51, 50}, {60, 50}};
    for (const auto& c : cases)
    {
        ProfilePictureWidget picture(std::nullopt, c.radius, {}, false, ProfilePictureOverlay::mute, nullptr,
                                     &cache);
        EXPECT_EQ(picture.overlayIconSize(), c.icon) << c.radius;
    }
    ProfilePictureWidget none(std::nullopt, 60, {}, false, std::nullopt, nullptr, &cache);
    EXPECT_EQ(none.overlayIconSize(), 0);
    EXPECT_EQ(profilePictureOverlayAsset(ProfilePictureOverlay::block),
              QStringLiteral("assets/images/profile/block-big-icon.png"));

    QWidget gallery;
    auto* row = new QHBoxLayout(&gallery);
    row->addWidget(new ProfilePictureWidget(std::nullopt, 60, {}, false, std::nullopt, nullptr, &cache));
    row->addWidget(
        new ProfilePictureWidget(std::nullopt, 60, {}, false, ProfilePictureOverlay::mute, nullptr, &cache));
    row->addWidget(
        new ProfilePictureWidget(std::nullopt, 20, {}, false, ProfilePictureOverlay::block, nullptr, &cache));
    row->addWidget(new ProfilePictureWidget(server.Url("/me.png").toString(), 40, {}, false, std::nullopt,
                                            nullptr, &cache));
    showAt(gallery, QSize(400, 140));
    // The picture with a URL was added last, so it is the last child found. The others have
    // nothing to load and would keep the wait from ending.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return !gallery.findChildren<ProfilePictureWidget*>().last()->picture().isNull(); }));
    EXPECT_TRUE(settleAnimations(gallery));
    saveScreenshot(gallery, QStringLiteral("profile_pictures"));
}

TEST_F(ProfilePictureTest, AnAvatarKeepsOnlyThePictureAtTheSizeItIsShown)
{
    server.Route("/large.png", answer(pngOf(QColor(0x2F, 0x84, 0x00), {1600, 1200})));
    ProfilePictureWidget picture(server.Url("/large.png").toString(), 25, {}, false, std::nullopt, nullptr,
                                 &cache);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !picture.picture().isNull(); }));
    // The circle is 50 widget pixels wide, multiplied by the screen's pixel ratio. The source is
    // 4:3 and keeps its shape, so at ratio 2 the picture is 100 x 75, and at ratio 1 it is 50 x 37
    // because the integer division cuts 37.5.
    const QSize circle = QSize(50, 50) * picture.devicePixelRatioF();
    EXPECT_EQ(picture.picture().size(), QSize(circle.width(), circle.height() * 3 / 4));
}

TEST_F(ProfilePictureTest, ATapOpensTheFullWindowViewWhichAClickCloses)
{
    Navigator navigator(new QWidget);
    showAt(navigator, QSize(400, 400));
    auto* picture = new ProfilePictureWidget(server.Url("/me.png").toString(), 30, QStringLiteral("profile"),
                                             true, std::nullopt, navigator.currentPage(), &cache);
    picture->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !picture->picture().isNull(); }));
    // The cache folder is new, so the first load has to reach the server, and it must do so just
    // once.
    ASSERT_EQ(server.RequestsFor("/me.png").size(), 1);
    // Pictures are asked for without the API's token.
    EXPECT_FALSE(server.RequestsFor("/me.png")[0].headers.contains("authentication"));
    // Lets running animations finish, so the colour read next is the picture's own and not a blend
    // on the way to it.
    EXPECT_TRUE(settleAnimations(*picture));
    EXPECT_EQ(grab(*picture).pixelColor(30, 30), QColor(0x2F, 0x84, 0x00));

    QTest::mouseClick(picture, Qt::LeftButton);
    // The cast gives null when the tap opened no page or one of another type, which the assertion
    // turns into a clear failure.
    auto* detail = qobject_cast<ProfilePictureDetailWidget*>(navigator.currentPage());
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->heroTag(), QStringLiteral("profile"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !detail->picture().isNull(); }));
    EXPECT_TRUE(settleAnimations(navigator));
    saveScreenshot(navigator, QStringLiteral("profile_picture_detail"));
    // The point is near the corner, away from the middle of the view, so a click beside the
    // picture has to close it too.
    QTest::mouseClick(detail, Qt::LeftButton, {}, QPoint(20, 20));
    // The count is read after the closing animation has run, when the first page is the one route
    // left.
    EXPECT_TRUE(settleAnimations(navigator));
    EXPECT_EQ(navigator.routeCount(), 1);
}

} // namespace
} // namespace kadenzo::test
