// The appearance page on the model and temporary preferences. The courses
// screen that opens it in the app is hosted here by the test's navigator.
#include "account/account_screen_fixture.h"
#include "models/state/appearance_model.h"
#include "screens/settings/appearance_button.h"
#include "screens/settings/appearance_color_grid.h"
#include "screens/settings/appearance_screen.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace kadenzo::test
{
namespace
{

// Drives the appearance page with mouse clicks and checks the model, the stored preferences and
// the painted widgets against each other. `SetUp` opens the page on `model` and keeps a raw
// pointer to it, which the tap and pixel helpers use, so that page has to stay open while a test
// calls them. Each tap flushes events before it returns, so a test can assert straight after it.
// Because `model` sits on the fixture's preferences, a test can read back by key what a tap
// stored.
class AppearanceScreenTest : public AccountScreenFixture
{
protected:
    void SetUp() override { page = open(new AppearanceScreen(model)); }
    void tapCell(int cell)
    {
        QTest::mouseClick(page->grid(), Qt::LeftButton, {}, page->grid()->cellRect(cell).center().toPoint());
        EXPECT_TRUE(flushEvents());
    }
    void tapButton(bool dark)
    {
        QTest::mouseClick(page->button(dark), Qt::LeftButton);
        EXPECT_TRUE(flushEvents());
    }
    // The preview card's colour near its top left corner, inside the border.
    QRgb cardPixel(bool dark)
    {
        AppearanceButton* button = page->button(dark);
        QImage image(button->size(), QImage::Format_ARGB32);
        // A new QImage holds uninitialised memory, so a pixel the button leaves unpainted would
        // otherwise have a random colour.
        image.fill(Qt::transparent);
        button->render(&image);
        const QPointF point = button->cardRect().topLeft() + QPointF(14, 14);
        return image.pixel(point.toPoint());
    }

    AppearanceModel model{m_preferences};
    AppearanceScreen* page = nullptr;
};

TEST_F(AppearanceScreenTest, TheLightPageShowsTheNeutralPairAndMarksSwatchZero)
{
    EXPECT_TRUE(page->button(false)->isSelected());
    EXPECT_FALSE(page->button(true)->isSelected());
    EXPECT_EQ(page->grid()->markedCell(), 0);
    EXPECT_EQ(page->grid()->swatchColor(0), QColor(Qt::white));
    EXPECT_EQ(page->button(false)->tintStops().first().rgba(), 0xFFEBEBEBu);
    EXPECT_EQ(page->button(true)->tintStops().first().rgba(), 0xFF464646u);
    screenshot(QStringLiteral("appearance_light"));
}

TEST_F(AppearanceScreenTest, TapsChangeTheModelAtOnceNotifyEveryTimeAndAreStored)
{
    QSignalSpy changes(&model, &StateModel::changed);
    tapButton(true);
    EXPECT_EQ(model.type(), AppearanceType::dark);
    EXPECT_TRUE(page->button(true)->isSelected());
    EXPECT_EQ(page->grid()->swatchColor(0), QColor(Qt::black));
    EXPECT_EQ(m_preferences.getBool(QStringLiteral("appearance-dark-mode")), true);

    // Cell 7 is inert; choice 7 lies in cell 8.
    struct Case
    {
        int cell;
        int choice;
    };
    for (const Case& c : {Case{7, 0}, Case{8, 7}, Case{5, 5}, Case{5, 5}, Case{13, 12}})
    {
        tapCell(c.cell);
        EXPECT_EQ(model.colorIndex(), c.choice) << c.cell;
    }
    // One change comes from the dark button and four from cells 8, 5, 5 and 13. The repeated tap
    // on cell 5 counts although the choice stays 5, and the inert cell 7 adds nothing.
    EXPECT_EQ(changes.count(), 5);
    EXPECT_EQ(m_preferences.getInt(QStringLiteral("appearance-item")), 12);
    EXPECT_EQ(page->grid()->markedCell(), 13);

    // Before the inert cell, cell and choice share a number; after it the cell is one higher, as
    // with cell 13 and choice 12.
    tapCell(6);
    EXPECT_EQ(model.colorIndex(), 6);
    // Both previews show the palette colour against their own background.
    const QColor pink = QColor::fromRgba(0xFFDE83DE);
    EXPECT_EQ(page->button(false)->tintStops(), (QList<QColor>{pink, QColor::fromRgba(0xFFEFEFEF)}));
    EXPECT_EQ(page->button(true)->tintStops(), (QList<QColor>{pink, QColor(Qt::black)}));
    EXPECT_NE(cardPixel(false), cardPixel(true));
    screenshot(QStringLiteral("appearance_dark_colour_6"));
}

TEST_F(AppearanceScreenTest, AStoredChoiceOutsideThePaletteMarksNoSwatch)
{
    for (int stored : {13, -1})
    {
        m_preferences.setInt(QStringLiteral("appearance-item"), stored);
        AppearanceModel restored(m_preferences);
        auto* other = open(new AppearanceScreen(restored));
        EXPECT_EQ(other->grid()->markedCell(), std::nullopt) << stored;
        EXPECT_EQ(other->button(false)->tintStops().first().rgba(), 0xFFEBEBEBu);
        // The page was given `restored`, which dies at the end of this pass, so the page has to
        // leave first.
        navigator.pop();
        settle();
    }
}

} // namespace
} // namespace kadenzo::test
