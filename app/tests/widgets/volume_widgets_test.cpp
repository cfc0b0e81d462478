// The volume strips and panel, and the slider they use, on the offscreen
// platform; the panel is saved as a picture for a person to look at.
#include "models/enums/ekit_preference.h"
#include "models/state/volume_model.h"
#include "services/kadenzo_interop_sender.h"
#include "services/storage/preferences.h"
#include "support/manual_clock.h"
#include "widget_test_support.h"
#include "widgets/audio_settings/audio_setting_image.h"
#include "widgets/audio_settings/volume_row_widget.h"
#include "widgets/audio_settings/volume_settings_popup.h"
#include "widgets/audio_settings/volume_settings_widget.h"
#include "widgets/buttons/image_button.h"
#include "widgets/inputs/kadenzo_picker.h"
#include "widgets/inputs/kadenzo_slider.h"
#include "widgets/inputs/kadenzo_step_slider.h"

#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace kadenzo::test
{
namespace
{

// A volume model on temporary preferences whose native calls stay queued.
class VolumeWidgetsTest : public testing::Test
{
protected:
    // The locale decides how the percentage is written, which is why tests can ask for another
    // one.
    VolumeSettingsWidget::Resources resources(const char* locale = "en_US")
    {
        return {asset, nullptr, QLocale(QString::fromLatin1(locale))};
    }

    // The order matters: the preferences file lies in the folder, and the model is built on the
    // preferences, sender and clock. Members are destroyed in reverse, so the model goes first and
    // the folder last.
    QTemporaryDir folder;
    Preferences preferences{folder.filePath(QStringLiteral("preferences.ini"))};
    KadenzoInteropSender sender{nullptr};
    ManualClock clock;
    VolumeModel model{preferences, sender, clock};
};

// Presses the strip's slider at the point that stands for `value`.
void touchSlider(VolumeRowWidget& row, double value)
{
    // Both events use the point computed from the wanted value, not from where the thumb is now,
    // so a slider that moves on the press does not shift the release.
    KadenzoSlider* slider = row.slider();
    QTest::mousePress(slider, Qt::LeftButton, {}, slider->thumbCentre(value).toPoint());
    QTest::mouseRelease(slider, Qt::LeftButton, {}, slider->thumbCentre(value).toPoint());
}

TEST_F(VolumeWidgetsTest, AMutedStripShowsNothingAndTouchingItsSliderUnmutesAtTheTouchedLevel)
{
    // The level is set before the mute, so the zeros checked below come from the mute and not from
    // an empty level.
    model.updateVolume(VolumeType::drums, 0.4);
    model.muteVolume(VolumeType::drums, true);
    VolumeSettingsWidget panel(model, false, resources());
    showAt(panel);
    VolumeRowWidget& drums = *panel.row(VolumeType::drums);
    EXPECT_EQ(drums.slider()->value(), 0.0);
    EXPECT_EQ(drums.percentText(), QStringLiteral("0%"));

    touchSlider(drums, 0.6);
    EXPECT_FALSE(model.isMuted(VolumeType::drums));
    // The slider shows twice the level: touched at 0.6 it stores 0.3, and the label reads 0.3 x
    // 200 = 60%.
    EXPECT_NEAR(model.level(VolumeType::drums), 0.3, 0.01);
    EXPECT_NEAR(drums.slider()->value(), 0.6, 0.02);
    // Built from the level actually stored, because rounding the touch to a pixel may move the
    // percentage by one.
    EXPECT_EQ(drums.percentText(), QStringLiteral("%1%").arg(qRound(model.level(VolumeType::drums) * 200)));
}

TEST_F(VolumeWidgetsTest, TheGuideIsMutedOnAFreshInstallAndShowsHalfOnceUnmuted)
{
    for (const char* locale : {"en_US", "de_DE"})
    {
        // Muted again on each round, since the click in the round before left the guide unmuted in
        // the shared model.
        VolumeWidgetsTest::model.muteVolume(VolumeType::drumsPlayback, true);
        VolumeSettingsWidget panel(model, false, resources(locale));
        showAt(panel);
        VolumeRowWidget& guide = *panel.row(VolumeType::drumsPlayback);
        EXPECT_EQ(guide.slider()->value(), 0.0);
        // The cast holds only while the strip's mute button is an ImageButton. The images are
        // compared by their contents, so a separately loaded copy would match too.
        EXPECT_EQ(static_cast<ImageButton*>(guide.muteButton())->image(),
                  asset(QStringLiteral("assets/images/learn/drums-volume-button-muted.png")));

        QTest::mouseClick(guide.muteButton(), Qt::LeftButton);
        EXPECT_FALSE(model.isMuted(VolumeType::drumsPlayback));
        EXPECT_EQ(guide.slider()->value(), 0.5); // the stored level comes back
        // German puts a no-break space before the percent sign. The std::string makes this a
        // comparison of text, not of pointers.
        EXPECT_EQ(guide.percentText(),
                  std::string(locale) == "de_DE" ? QStringLiteral("50\u00A0%") : QStringLiteral("50%"));
        EXPECT_EQ(panel.title(VolumeType::drumsPlayback)->text(), QStringLiteral("Guide"));
    }
}

TEST_F(VolumeWidgetsTest, TheStripsStandInPanelOrderAndOnlyTheDrumsCanBeFramed)
{
    VolumeSettingsWidget panel(model, true, resources());
    showAt(panel);
    // Starts below zero so that a first strip at x = 0 passes.
    int lastX = -1;
    for (VolumeType channel : VolumeSettingsWidget::kOrder)
    {
        EXPECT_GT(panel.row(channel)->x(), lastX);
        lastX = panel.row(channel)->x();
        // Compared with a condition instead of a plain true, so a frame on any other strip fails
        // as well.
        EXPECT_EQ(panel.row(channel)->isHighlighted(), channel == VolumeType::drums);
    }
    saveScreenshot(panel, QStringLiteral("volume_settings_widget_highlighted"));

    VolumeSettingsWidget plain(model, false, resources("de_DE"));
    showAt(plain);
    EXPECT_FALSE(plain.row(VolumeType::drums)->isHighlighted());
    saveScreenshot(plain, QStringLiteral("volume_settings_widget_de"));
}

TEST(KadenzoSliderTest, OnlyTheTrackShowsUntilTheThumbIsThere)
{
    KadenzoSlider slider;
    slider.resize(200, 40);
    slider.setValue(0.5);
    const auto render = [&slider]
    {
        // Starting transparent and leaving out the window background means that a pixel has alpha
        // only where the slider itself painted.
        QImage image(slider.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        slider.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    };
    // Above the track, where the thumb would be.
    const QPoint aboveTrack = slider.thumbCentre(0.5).toPoint() - QPoint(0, 9);
    // Nine pixels up is clear of the track but inside the thumb, so this one pixel tells whether
    // the thumb was drawn.
    EXPECT_EQ(qAlpha(render().pixel(aboveTrack)), 0);
    slider.setThumbImage(asset(QStringLiteral("assets/images/learn/slider-thumb.png")));
    EXPECT_GT(qAlpha(render().pixel(aboveTrack)), 0);

    // Moves go to the owner; the slider keeps the value it is given.
    double reported = -1.0;
    slider.setOnChanged([&reported](double value) { reported = value; });
    QTest::mousePress(&slider, Qt::LeftButton, {}, slider.thumbCentre(0.75).toPoint());
    EXPECT_NEAR(reported, 0.75, 0.01);
    // The press reported 0.75 but the value stays at 0.5. An owner that wants the thumb to follow
    // must call setValue from its callback.
    EXPECT_EQ(slider.value(), 0.5);
}

TEST(KadenzoSliderTest, AnUprightSliderRunsFromTheBottomUp)
{
    KadenzoSlider slider;
    slider.setUpright(true);
    slider.resize(48, 200);
    // Qt's y grows downwards, so the larger y of 0.0 is the lower end.
    EXPECT_GT(slider.thumbCentre(0.0).y(), slider.thumbCentre(1.0).y());
    // Row 199 is the last of 200. Touches at the very edges must give the ends of the range, with
    // no part of it out of reach.
    EXPECT_NEAR(slider.valueAt(QPointF(24, 199)), 0.0, 1e-9);
    EXPECT_NEAR(slider.valueAt(QPointF(24, 0)), 1.0, 1e-9);
}

} // namespace
} // namespace kadenzo::test

namespace kadenzo::test
{
namespace
{

// Leaves every pixel the widget did not paint at alpha 0, so the alpha can be used to look for the
// thumb.
QImage renderWithoutBackground(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

TEST(KadenzoStepSliderTest, SnapsMovesAndKeepsThemAcrossRebuildsWithTheSameInitialValue)
{
    std::vector<double> reported;
    // Four labels make four positions a third apart: 0, 1/3, 2/3 and 1.
    KadenzoStepSlider slider(
        0.0, QColor::fromRgba(0xFF007FD5), QColor::fromRgba(0xFF5B6B7F),
        {QStringLiteral("60%"), QStringLiteral("70%"), QStringLiteral("80%"), QStringLiteral("90%")},
        [&reported](double value) { reported.push_back(value); });
    slider.resize(300, slider.sizeHint().height());

    // Halfway between two positions goes to the lower one.
    QTest::mousePress(&slider, Qt::LeftButton, {}, slider.thumbCentre(0.5).toPoint());
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, slider.thumbCentre(0.5).toPoint());
    // The press and the release together report once. 0.5 lies midway between 1/3 and 2/3 and goes
    // to 1/3.
    EXPECT_EQ(reported, std::vector<double>{1.0 / 3.0});
    // Unlike KadenzoSlider, this one takes over the new value itself, without the owner setting
    // it.
    EXPECT_EQ(slider.value(), 1.0 / 3.0);

    // The new initial value is judged against the previous initial value, not the current
    // position. 0.0 was given before, so the user's move to 1/3 stays, while the 1.0 below is new
    // and replaces it.
    slider.setInitialValue(0.0); // the owner rebuilds with the same value
    EXPECT_EQ(slider.value(), 1.0 / 3.0);
    slider.setInitialValue(1.0);
    EXPECT_EQ(slider.value(), 1.0);

    const QPoint aboveTrack = slider.thumbCentre(1.0).toPoint() - QPoint(0, 9);
    EXPECT_EQ(qAlpha(renderWithoutBackground(slider).pixel(aboveTrack)), 0);
    slider.setThumbImage(asset(QStringLiteral("assets/images/learn/slider-thumb-light.png")));
    EXPECT_GT(qAlpha(renderWithoutBackground(slider).pixel(aboveTrack)), 0);
    // Differs from the 1.0 set before, so it takes effect and the picture shows a thumb between
    // the ends.
    slider.setInitialValue(2.0 / 3.0);
    saveScreenshot(slider, QStringLiteral("kadenzo_step_slider"));
}

TEST_F(VolumeWidgetsTest, ThePopupFramesThePanelAndCloses)
{
    int closed = 0;
    VolumeSettingsPopup popup(model, resources(), [&closed] { ++closed; });
    popup.resize(460, popup.sizeHint().height());
    popup.show();
    // The window has to be exposed and its pending events handled before the layout can be relied
    // on for the picture and the click.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&popup));
    ASSERT_TRUE(flushEvents());
    EXPECT_FALSE(popup.panel()->row(VolumeType::drums)->isHighlighted());
    // Found by its object name; under another name findChild would return null, so the name is
    // part of what this test needs.
    EXPECT_EQ(popup.findChild<QLabel*>(QStringLiteral("volumeTitle"))->text(), QStringLiteral("Volume"));
    saveScreenshot(popup, QStringLiteral("volume_settings_popup"));
    QTest::mouseClick(popup.closeButton(), Qt::LeftButton);
    EXPECT_EQ(closed, 1);
}

} // namespace
} // namespace kadenzo::test

namespace kadenzo::test
{
namespace
{

TEST(KadenzoPickerTest, ATapOpensTheListAndChoosingAnItemHandsOverItsText)
{
    QWidget window;
    window.resize(420, 360);
    QStringList chosen;
    const QStringList items{QStringLiteral("128 Samples (2.9 ms) "), QStringLiteral("256 Samples (5.8 ms) "),
                            QStringLiteral("512 Samples (11.61 ms) Default")};
    // The starting text is only the beginning of the second item, so the field must accept a value
    // that equals none of the items.
    auto* picker = new KadenzoPicker(
        items, QStringLiteral("256 Samples"), [&chosen](const QString& text) { chosen.append(text); },
        &window);
    picker->setGeometry(20, 20, 380, KadenzoPicker::kFieldHeight);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(flushEvents());

    QTest::mouseClick(picker, Qt::LeftButton);
    ASSERT_TRUE(picker->isOpen());
    QListWidget* menu = picker->menu();
    ASSERT_EQ(menu->count(), 3);
    // The list is 16 pixels narrower than its field, and its items fill that width of 364.
    EXPECT_EQ(menu->width(), 380 - 16);
    EXPECT_EQ(menu->item(0)->sizeHint().width(), 380 - 16);
    EXPECT_GT(menu->y(), picker->geometry().bottom());
    saveScreenshot(window, QStringLiteral("kadenzo_picker_open"));

    QTest::mouseClick(picker, Qt::LeftButton); // a second tap closes it
    EXPECT_FALSE(picker->isOpen());
    EXPECT_TRUE(chosen.isEmpty());

    QTest::mouseClick(picker, Qt::LeftButton);
    // Fetched again after reopening, so the test does not depend on the picker reusing the list it
    // closed.
    menu = picker->menu();
    const QRect third = menu->visualItemRect(menu->item(2));
    // A list view takes its mouse events through the viewport, and visualItemRect is given in the
    // viewport's coordinates.
    QTest::mouseClick(menu->viewport(), Qt::LeftButton, {}, third.center());
    // The whole text of the item is handed over, "Default" included, and just once.
    EXPECT_EQ(chosen, QStringList{items[2]});
    EXPECT_FALSE(picker->isOpen());

    // A press elsewhere closes the list without a choice.
    QTest::mouseClick(picker, Qt::LeftButton);
    // x = 5 is left of the field, which starts at 20. The press goes to the window, so the picker
    // has to notice presses outside itself.
    QTest::mousePress(&window, Qt::LeftButton, {}, QPoint(5, 350));
    EXPECT_FALSE(picker->isOpen());
    // Still the one choice made earlier.
    EXPECT_EQ(chosen.size(), 1);
}

} // namespace
} // namespace kadenzo::test

namespace kadenzo::test
{
namespace
{

TEST(AudioSettingImageTest, TheFiveSetUpCardsShowTheirPicturesSelectionAndBadge)
{
    QWidget page;
    auto* grid = new QGridLayout(&page);
    std::vector<QString> tapped;
    std::vector<AudioSettingImage*> cards;
    for (int index = 0; index < kEKitPreferenceCount; ++index)
    {
        // The cast relies on the enum's values running from 0 without gaps. The keys count from 1,
        // so index 0 is "audio-setup-1".
        const auto preference = EKitPreference(index);
        const QString key = ekitPreferenceKey(preference);
        // The key is captured by value because it is local to this round of the loop, while the
        // taps come after the loop has ended.
        auto* card = new AudioSettingImage(
            key, asset(AudioSettingImage::picturePath(key)), [&tapped, key] { tapped.push_back(key); },
            preference == EKitPreference::usbAudio, preference == EKitPreference::defaultSetting,
            QStringLiteral("Recommended"), &page);
        // Two to a row: index 2 goes to row 1, column 0, and index 4 to row 2, column 0.
        grid->addWidget(card, index / 2, index % 2);
        cards.push_back(card);
    }
    page.resize(720, 640);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    ASSERT_TRUE(flushEvents());
    EXPECT_EQ(cards[0]->key(), QStringLiteral("audio-setup-1"));
    EXPECT_EQ(AudioSettingImage::picturePath(cards[4]->key()),
              QStringLiteral("assets/images/info/audio-setup-5-desktop.png"));
    saveScreenshot(page, QStringLiteral("audio_setting_cards"));

    QTest::mouseClick(cards[2], Qt::LeftButton);
    EXPECT_EQ(tapped, std::vector<QString>{QStringLiteral("audio-setup-3")});

    // A card without an action is only a picture.
    AudioSettingImage still(QStringLiteral("audio-setup-5"), QImage(), nullptr, false, false, QString());
    still.resize(still.sizeHint());
    QTest::mouseClick(&still, Qt::LeftButton);
    // The count is unchanged from the tap above. A card given a null action must check for it
    // before calling, since calling an empty std::function throws.
    EXPECT_EQ(tapped.size(), 1u);
}

} // namespace
} // namespace kadenzo::test
