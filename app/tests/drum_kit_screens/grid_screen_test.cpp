// The kit choice screen: which kits it lists, what a tap on a tile starts
// and when, the finger-drumming switch and what the tiles show.
#include "drum_kit_screens_fixture.h"

#include "screens/drum_kit/drum_kit_grid_header.h"
#include "screens/drum_kit/drum_kit_grid_item.h"
#include "screens/drum_kit/drum_kit_grid_screen.h"
#include "screens/drum_kit/drum_kit_settings_screen.h"
#include "screens/drum_kit/drum_kit_sliver_app_bar.h"
#include "utils/context/app_context.h"
#include "widgets/buttons/image_button.h"
#include "widgets/inputs/kadenzo_segmented_control.h"
#include "widgets/page/styled_label.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace kadenzo::test
{
namespace
{

class GridScreenTest : public DrumKitScreensFixture
{
protected:
    DrumKitGridScreen& showGrid()
    {
        // The model comes first, because the screen takes its models from the registry. The screen
        // pointer is kept for the helpers below and is valid while the navigator that shows the
        // screen lives.
        createModel();
        m_screen = new DrumKitGridScreen(kitRegistry, &preferences, clock);
        showInNavigator(m_screen);
        return *m_screen;
    }

    DrumKitGridScreen& screen() { return *m_screen; }
    void tapTile(int index) { click(m_screen->grid()->tile(index)); }
    QStringList tileTitles() const
    {
        QStringList titles;
        for (int i = 0; i < m_screen->grid()->tileCount(); ++i)
        {
            titles.append(m_screen->grid()->tile(i)->data().title);
        }
        return titles;
    }
    // A total since the fixture began, so tests take a reading first and compare the difference.
    std::size_t instrumentLoads() const { return textsOf("loadInstruments").size(); }
    // Lets a kit load end as the library reports it.
    void finishLoad()
    {
        // The fake library doesn't end a load by itself; until a test calls this, the model stays
        // in the loading state.
        model().drumKitLoaded(1.0);
        settle();
    }
    QScrollBar* scrollBar() const { return m_screen->scrollArea()->verticalScrollBar(); }

private:
    DrumKitGridScreen* m_screen = nullptr;
};

// A pad colour as it shows on the white card.
QColor onCard(const FingerDrummingPad& pad)
{
    // A place without a pad is drawn in one fixed colour, with nothing to blend.
    if (!pad)
    {
        return DrumKitTile::kEmptyPad;
    }
    const QColor colour = QColor::fromRgba(coloredDrumKitItemColor(*pad));
    const double a = colour.alphaF();
    // Blends a channel with white by the pad's opacity. For example, channel 100 at opacity 0.5
    // gives 50 + 127.5 = 177.5, rounded to 178.
    auto mix = [a](int channel) { return int(std::lround(channel * a + 255 * (1 - a))); };
    return QColor(mix(colour.red()), mix(colour.green()), mix(colour.blue()));
}

// Whether two colours differ by at most 2 in every channel.
bool near(const QColor& a, const QColor& b)
{
    // Leaves room for rounding between the painter's blend and the one computed above. Opacity
    // isn't compared.
    return std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2 &&
           std::abs(a.blue() - b.blue()) <= 2;
}

// How many pixels of two pictures differ noticeably.
int differingPixels(const QImage& a, const QImage& b)
{
    // Walks the size of the first picture and reads the same points in the second, which must be
    // at least as large.
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
    {
        for (int x = 0; x < a.width(); ++x)
        {
            const QColor p = a.pixelColor(x, y);
            const QColor q = b.pixelColor(x, y);
            // One channel beyond the limit is enough: red 100 against 125 counts, 100 against 124
            // doesn't. Slight differences along drawn edges therefore stay out of the count.
            if (std::abs(p.red() - q.red()) > 24 || std::abs(p.green() - q.green()) > 24 ||
                std::abs(p.blue() - q.blue()) > 24)
            {
                ++count;
            }
        }
    }
    return count;
}

TEST_F(GridScreenTest, ListsTheFivePresetsWithTheSelectedOneMarked)
{
    showGrid();
    EXPECT_EQ(screen().header()->countLabel()->text(), QStringLiteral("5 drum kits"));
    EXPECT_EQ(tileTitles(), (QStringList{"Standard Kit", "Groove Kit", "Rock Kit", "Metal Kit", "Jazz Kit"}));
    EXPECT_EQ(screen().grid()->columns(), 2);
    // The navigator's 375 pixels don't divide evenly by two columns: the left tile takes 188, so
    // the second starts at 188 and gets the remaining 187.
    EXPECT_EQ(screen().grid()->tile(1)->geometry(), QRect(188, 0, 187, 188));
    EXPECT_EQ(screen().grid()->tile(0)->data().imageAsset,
              QStringLiteral("assets/SampleLibraries/Standard/Standard.png"));
    EXPECT_TRUE(screen().grid()->tile(0)->data().selected);
    EXPECT_FALSE(screen().grid()->tile(1)->data().selected);
    EXPECT_EQ(screen().appBar()->height(), 120);
    save(*navigator, QStringLiteral("drum_kit_grid"));
}

// A change of language writes the tiles' names and the band above them
// anew, the kits unchanged.
TEST_F(GridScreenTest, TheTilesAndTheirBandFollowAChangeOfLanguage)
{
    showGrid();
    const QLocale before = appContext().locale();
    // A shared pointer runs its deleter even for null, so the earlier locale comes back when the
    // test ends, also after a failure. The locale belongs to the shared context and would
    // otherwise reach later tests.
    const std::shared_ptr<void> restore(nullptr, [before](void*) { appContext().setLocale(before); });
    appContext().setLocale(QLocale(QLocale::Japanese));
    QEvent change(QEvent::LanguageChange);
    // sendEvent delivers to the one object it is given, so the screen, which names the tiles, and
    // the header each get the event.
    QCoreApplication::sendEvent(&screen(), &change);
    QCoreApplication::sendEvent(screen().header(), &change);
    EXPECT_EQ(tileTitles().value(0), QString::fromUtf8("標準キット"));
    EXPECT_EQ(tileTitles().value(1), QString::fromUtf8("グルーブキット"));
    EXPECT_EQ(screen().header()->titleLabel()->text(), QString::fromUtf8("ドラムキットのプリセット"));
    EXPECT_EQ(screen().header()->countLabel()->text(), QString::fromUtf8("5個のドラムキット"));
}

TEST_F(GridScreenTest, TheSelectedTileDoesNothingAlsoRightAfterStart)
{
    showGrid();
    // Scrolled down first, because a tap on another tile would scroll back to the top; an
    // unchanged offset then shows that this tap started nothing.
    scrollBar()->setValue(scrollBar()->maximum());
    const int offset = scrollBar()->value();
    ASSERT_GT(offset, 0);
    // The bar gives up its height to the scrolling until 56 is left: an offset of 30 gives 90, and
    // from 64 on it stays at 56.
    EXPECT_EQ(screen().appBar()->height(), std::max(56, 120 - offset));
    const std::size_t loads = instrumentLoads();

    tapTile(0);
    advance(1000);
    EXPECT_EQ(scrollBar()->value(), offset);
    EXPECT_EQ(model().selection(), DrumKitSelection::loaded);
    EXPECT_EQ(instrumentLoads(), loads);
    // Asks for the key itself, since changedCount() would return 0 for a missing value as well as
    // for a stored zero.
    EXPECT_FALSE(preferences.contains(QStringLiteral("drumKitChangedCount")));
}

TEST_F(GridScreenTest, ATapScrollsToTheTopIn300MsAndThenStartsTheAnimatedChange)
{
    showGrid();
    scrollBar()->setValue(scrollBar()->maximum());
    ASSERT_GT(scrollBar()->value(), 0);

    tapTile(3);
    // One millisecond before the scroll ends nothing has been selected or counted yet; the last
    // millisecond brings both the top position and the start of the change.
    advance(299);
    EXPECT_EQ(model().selection(), DrumKitSelection::loaded);
    EXPECT_EQ(changedCount(), 0);
    advance(1);
    EXPECT_EQ(scrollBar()->value(), 0);
    EXPECT_EQ(screen().appBar()->height(), 120);
    EXPECT_EQ(model().selection(), DrumKitSelection::preLoading);
    EXPECT_EQ(model().selectedIndex(), 3);
    EXPECT_EQ(changedCount(), 1);

    // The change has a wait of its own after the scroll. The kit's id is its position plus one, so
    // position 3 becomes id 4.
    advance(300);
    ASSERT_TRUE(waitFor([this] { return model().selectedDrumKitId() == 4; }));
    EXPECT_EQ(preferences.getInt(QStringLiteral("selectedDrumKit")), 4);
}

TEST_F(GridScreenTest, TheScrollEasesIn)
{
    const QEasingCurve curve = DrumKitGridScreen::easeIn();
    // The standard ease-in: slow at first, at full speed at the end.
    EXPECT_NEAR(curve.valueForProgress(0.5), 0.3154, 0.001);
    // A straight line would give 0.1 here; after a tenth of the time this curve has covered less
    // than two percent of the way.
    EXPECT_NEAR(curve.valueForProgress(0.1), 0.0170, 0.001);
    EXPECT_DOUBLE_EQ(curve.valueForProgress(1.0), 1.0);
}

TEST_F(GridScreenTest, WithAnElectronicKitOnlyStandardAndJazzAreOfferedAndJazzIsPositionFour)
{
    showGrid();
    connectDevices({"Drumbox X10"});
    ASSERT_TRUE(sensors().electronicDrumKitConnected());
    EXPECT_EQ(screen().header()->countLabel()->text(), QStringLiteral("2 drum kits"));
    EXPECT_EQ(tileTitles(), (QStringList{"Standard Kit", "Jazz Kit"}));

    tapTile(1);
    // The second tile stands for position 4 of the full list, not for its own index 1. The list is
    // at the top already, so the selection moves on the tap without waiting for a scroll.
    EXPECT_EQ(model().selectedIndex(), 4);
    advance(300);
    ASSERT_TRUE(waitFor([this] { return model().selectedDrumKitId() == 5; }));
    save(*navigator, QStringLiteral("drum_kit_grid_electronic_kit"));
}

TEST_F(GridScreenTest, ATapDuringTheWaitLoadsTheLastTappedKit)
{
    showGrid();
    const std::size_t loads = instrumentLoads();
    tapTile(1);
    advance(100);
    tapTile(3);
    // The selection follows the second tap at once and both taps are counted, though only one of
    // them will lead to a load.
    EXPECT_EQ(model().selectedIndex(), 3);
    EXPECT_EQ(changedCount(), 2);

    // This is 300 ms after the first tap but only 200 after the second, and kit 4 loads: the
    // second tap changes the target without restarting the wait.
    advance(200);
    ASSERT_TRUE(waitFor([this] { return model().selectedDrumKitId() == 4; }));
    // Time enough for a second load to show itself, had the first tap left one behind.
    advance(1000);
    EXPECT_EQ(instrumentLoads(), loads + 1);
    EXPECT_EQ(model().selectedDrumKitId(), 4);
}

TEST_F(GridScreenTest, ATapDuringLoadingLoadsNothingAndTheTileRespondsOnceTheLoadEnds)
{
    showGrid();
    tapTile(1);
    advance(300);
    // Waits for both conditions, so the next tap falls inside a running load and not into the wait
    // before it.
    ASSERT_TRUE(waitFor(
        [this]
        { return model().selection() == DrumKitSelection::loading && model().selectedDrumKitId() == 2; }));
    // Read after kit 2 has begun to load, so any increase comes from the taps that follow.
    const std::size_t loads = instrumentLoads();

    tapTile(2);
    advance(1000);
    EXPECT_EQ(instrumentLoads(), loads);
    EXPECT_EQ(model().selectedDrumKitId(), 2);
    // The tap is counted although it loads nothing.
    EXPECT_EQ(changedCount(), 2);

    finishLoad();
    EXPECT_EQ(model().selection(), DrumKitSelection::loaded);
    // The end of the load puts the selection back on the kit that was really loaded, position 1.
    // That leaves tile 2 unselected, so the next tap on it works again.
    EXPECT_EQ(model().selectedIndex(), 1);
    tapTile(2);
    advance(300);
    ASSERT_TRUE(waitFor([this] { return model().selectedDrumKitId() == 3; }));
    EXPECT_EQ(instrumentLoads(), loads + 1);
    EXPECT_EQ(changedCount(), 3);
}

TEST_F(GridScreenTest, DrumPadsTurnsFingerDrummingOnAndEveryTileShowsItsPads)
{
    showGrid();
    KadenzoSegmentedControl* segments = screen().appBar()->segments();
    click(segments, segments->segmentRect(1).center().toPoint());
    ASSERT_TRUE(model().fingerDrummingEnabled());
    EXPECT_EQ(segments->selectedIndex(), 1);

    settle();
    for (int i = 0; i < screen().grid()->tileCount(); ++i)
    {
        DrumKitTile* tile = screen().grid()->tile(i);
        ASSERT_TRUE(tile->data().showPads);
        // The tile's index can serve as the kit position here, because all five kits are listed.
        const QVector<FingerDrummingPad> pads = model().getFingerDrummingPads(i);
        ASSERT_EQ(tile->data().pads, pads);
        const QImage image = tile->grab().toImage();
        for (int place = 0; place < pads.size(); ++place)
        {
            // Compares the drawn pixel in the middle of the pad, since correct tile data alone
            // wouldn't show that the pad was painted in its colour and place.
            EXPECT_TRUE(near(image.pixelColor(tile->padRect(place).center().toPoint()), onCard(pads[place])))
                << "tile " << i << " place " << place;
        }
    }
    save(*navigator, QStringLiteral("drum_kit_grid_pads"));

    click(segments, segments->segmentRect(0).center().toPoint());
    EXPECT_FALSE(model().fingerDrummingEnabled());
    EXPECT_FALSE(screen().grid()->tile(0)->data().showPads);
}

TEST_F(GridScreenTest, ALeftHandedKitsTileIsMirrored)
{
    showGrid();
    DrumKitTile* tile = screen().grid()->tile(2);
    const QRect picture = tile->pictureRect().toAlignedRect();
    const QImage right = tile->grab(picture).toImage();
    // Makes sure that the picture isn't nearly symmetric: over 2 percent of its pixels must change
    // when it is flipped. Otherwise the comparison below would pass without any mirroring.
    ASSERT_GT(differingPixels(right, right.mirrored(true, false)), picture.width() * picture.height() / 50);

    // The setting goes to every kit, so this tile changes although its kit isn't the selected one.
    finish(model().applyDrumKitSetting({{DrumKitSettingType::handedness, true}}, true));
    ASSERT_TRUE(tile->data().mirrored);
    const QImage left = tile->grab(picture).toImage();
    // Less than half a percent may differ from the flipped picture, which leaves room for the
    // scaling of the image.
    EXPECT_LT(differingPixels(left, right.mirrored(true, false)), picture.width() * picture.height() / 200);

    // The pad previews too: each shows its own kit's grid mirrored once.
    model().toggleFingerDrumming();
    settle();
    // Taken straight from the layout and not from the model, whose pads already follow the
    // handedness; pads mirrored twice would fail here.
    const QVector<FingerDrummingPad> unmirrored = FingerDrummingLayout::getPads(2);
    for (int place = 0; place < unmirrored.size(); ++place)
    {
        const int row = place / 4;
        // Reverses the column and keeps the row: place 5 is row 1, column 1, and becomes 4 + (3 -
        // 1) = 6.
        const int mirroredPlace = row * 4 + (3 - place % 4);
        const QImage image = tile->grab().toImage();
        EXPECT_TRUE(near(image.pixelColor(tile->padRect(mirroredPlace).center().toPoint()),
                         onCard(unmirrored[place])))
            << place;
        // The two centres lie equally far from the middle of the picture, so the pads must be
        // centred across it.
        EXPECT_NEAR(tile->padRect(mirroredPlace).center().x() + tile->padRect(place).center().x(),
                    2 * tile->pictureRect().center().x(), 0.01);
    }
    save(*navigator, QStringLiteral("drum_kit_grid_left_handed_pads"));
}

TEST_F(GridScreenTest, TheOverflowButtonOpensTheSettingsAsAModalPage)
{
    showGrid();
    click(screen().appBar()->overflowButton());
    // The grid stays underneath as the first route, with the settings as the second.
    ASSERT_EQ(navigator->routeCount(), 2);
    EXPECT_NE(qobject_cast<DrumKitSettingsScreen*>(navigator->currentPage()), nullptr);
    EXPECT_TRUE(navigator->lastTransition().fullScreenDialog);
}

} // namespace
} // namespace kadenzo::test
