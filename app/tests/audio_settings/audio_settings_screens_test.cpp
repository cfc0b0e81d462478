// The audio and volume settings pages in the started app: what the library
// reports shows in the pickers, every choice reaches the library, the
// drum-module set-up pages lead back to the page they came from, the info
// buttons explain their section, and the menu's volume sheet closes itself.
#include "shell_fixture.h"

#include "app_screen_factory.h"
#include "kadenzo_app.h"
#include "models/provider/model_registry.h"
#include "models/state/audio_model.h"
#include "models/state/sensors_model.h"
#include "models/state/volume_model.h"
#include "screens/main_layout.h"
#include "screens/settings/audio_output_banner.h"
#include "screens/settings/audio_settings_screen.h"
#include "screens/settings/audio_settings_screen2.h"
#include "screens/settings/audio_settings_screen3.h"
#include "screens/settings/volume_settings_screen.h"
#include "services/kadenzo_interop.h"
#include "support/manual_clock.h"
#include "support/shown_transients.h"
#include "utils/context/app_context.h"
#include "widgets/audio_settings/audio_setting_image.h"
#include "widgets/audio_settings/audio_settings_title.h"
#include "widgets/audio_settings/volume_row_widget.h"
#include "widgets/audio_settings/volume_settings_popup.h"
#include "widgets/audio_settings/volume_settings_widget.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/canvas/scaled_canvas.h"
#include "widgets/feedback/kadenzo_notification.h"
#include "widgets/inputs/kadenzo_picker.h"
#include "widgets/inputs/kadenzo_slider.h"
#include "widgets/navigation/navigator.h"
#include "widgets/navigation/overlay_layer.h"
#include "widgets/page/styled_label.h"
#include "widgets/page/tabular_figures_label.h"
#include "widgets/tutorial/tutorial_dialog.h"

#include <QAbstractButton>
#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QVariantAnimation>

namespace kadenzo::test
{
namespace
{

// The sensors with an electronic kit that the test plugs in and out.
class KitSensors : public SensorsModel
{
public:
    bool electronicDrumKitConnected() const override { return m_connected; }
    // Notifies on every call, even when the value stays the same. The page rebuilds through posted
    // events, so call settle() before looking at it.
    void setConnected(bool connected)
    {
        m_connected = connected;
        notifyListeners();
    }

private:
    bool m_connected = false;
};

// Drives the settings pages in the started app against the fake library. Pages go on the left
// navigator and work on the app's own models, so a click, the model and the library's log can be
// compared; the kit is a KitSensors in the test itself.
class AudioSettingsScreensTest : public ShellFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(start());
        ASSERT_TRUE(fake.post({QStringLiteral("setupComplete")}));
        // The report takes its way through the event loop, so the sender is not ready when post()
        // returns. Choices made earlier might not reach the library.
        ASSERT_TRUE(waitFor([this] { return app->interop().sender().isReady(); }));
    }

    Navigator* left() const { return app->app()->mainLayout()->leftNavigator(); }
    // The app's own instances, the same that receive the library's reports; a separate model would
    // show the page a state the bridge never touches.
    AudioModel& audio() const { return *app->models().get<AudioModel>(); }
    VolumeModel& volume() const { return *app->models().get<VolumeModel>(); }

    template <typename Screen> Screen* push(Screen* screen)
    {
        left()->push(screen, PushOptions{false});
        // The page is laid out before it is returned, so that clicks computed from its geometry
        // hit their targets.
        settle();
        return screen;
    }

    // Delivers what the last step posted (a rebuild, a layout) and lets the
    // closed routes go.
    static void settle() { EXPECT_TRUE(flushEvents()); }

    // The values of the calls named `name` the library got since `first`.
    std::vector<std::vector<FakeValue>> callsTo(const std::string& name, std::size_t first = 0) const
    {
        std::vector<std::vector<FakeValue>> found;
        // Reads the whole log without using it up. Take fake.calls().size() before a step and pass
        // it as `first` to leave out the calls from the start and from earlier steps.
        const auto& calls = fake.calls();
        for (std::size_t i = first; i < calls.size(); ++i)
        {
            if (calls[i].name == name)
            {
                found.push_back(calls[i].values);
            }
        }
        return found;
    }

    // Opens the picker and clicks the item at `index`. A failed ASSERT ends this helper but not
    // the calling test, which then fails at its own checks.
    static void choose(KadenzoPicker* picker, int index)
    {
        QTest::mouseClick(picker, Qt::LeftButton);
        ASSERT_TRUE(picker->isOpen());
        QListWidget* menu = picker->menu();
        ASSERT_LT(index, menu->count());
        // Item rectangles are in the viewport's coordinates, so the click goes to the viewport and
        // not to the list itself.
        QTest::mouseClick(menu->viewport(), Qt::LeftButton, {},
                          menu->visualItemRect(menu->item(index)).center());
    }

    // Opens the picker, copies the item texts and closes it again without a choice, so nothing
    // reaches the library.
    static QStringList pickerItems(KadenzoPicker* picker)
    {
        QTest::mouseClick(picker, Qt::LeftButton);
        QStringList items;
        // A picker without a menu gives an empty list, and the test fails on the comparison
        // instead of crashing.
        for (int i = 0; picker->menu() && i < picker->menu()->count(); ++i)
        {
            items.append(picker->menu()->item(i)->text());
        }
        picker->setOpen(false);
        return items;
    }

    // The arguments of one selectAudioSetup call in the order the library gets them: the size,
    // then the device.
    static std::vector<FakeValue> setup(int size, const char* device)
    {
        return {integerValue(size), textValue(device)};
    }
};

TEST_F(AudioSettingsScreensTest, ThePickersShowTheReportsAndSendTheChoices)
{
    KitSensors sensors;
    auto* screen = push(new AudioSettingsScreen(audio(), volume(), sensors));
    // Nothing has been reported yet, so both pickers show a prompt instead of a value, while the
    // delay already has its default of 20.
    EXPECT_EQ(screen->devicePicker()->selectedText(), QStringLiteral("Select Audio Device"));
    EXPECT_EQ(screen->bufferSizePicker()->selectedText(), QStringLiteral("Select Buffer Size"));
    // The text begins with U+202F, a narrow no-break space; a comparison with an ordinary space
    // would fail.
    EXPECT_EQ(screen->latencyLabel()->text(), QString(QChar(0x202F)) + QStringLiteral("20 ms"));
    // No kit is connected, so the page has no section for the drum set-ups.
    EXPECT_EQ(screen->setupSection(), nullptr);

    audio().updateAudioDevices(
        {QStringLiteral("Speakers"), QStringLiteral("Speakers"), QStringLiteral("USB Audio, Drum Module")});
    // 512 is in use and listed again in the offer. The models notify the page directly, so the
    // pickers can be checked without waiting.
    audio().updateBufferSizes({512, 128, 256, 512});
    EXPECT_EQ(screen->devicePicker()->selectedText(), QStringLiteral("Speakers"));
    EXPECT_EQ(pickerItems(screen->devicePicker()),
              (QStringList{QStringLiteral("Speakers"), QStringLiteral("USB Audio, Drum Module")}));
    EXPECT_EQ(screen->bufferSizePicker()->selectedText(), QStringLiteral("512 Samples"));
    // The times fit 44100 samples a second: 128 samples last 2.9 ms and 512 last 11.61 ms. The
    // first two items end in a space where the third has "Default", and the comparison includes
    // that space.
    EXPECT_EQ(pickerItems(screen->bufferSizePicker()),
              (QStringList{QStringLiteral("128 Samples (2.9 ms) "), QStringLiteral("256 Samples (5.8 ms) "),
                           QStringLiteral("512 Samples (11.61 ms) Default")}));

    const std::size_t before = fake.calls().size();
    // Index 1 of the sorted list is 256. Once chosen, the picker shows the short form without the
    // time.
    choose(screen->bufferSizePicker(), 1);
    EXPECT_EQ(audio().bufferSize(), 256);
    EXPECT_EQ(screen->bufferSizePicker()->selectedText(), QStringLiteral("256 Samples"));
    choose(screen->devicePicker(), 1);
    EXPECT_EQ(screen->devicePicker()->selectedText(), QStringLiteral("USB Audio, Drum Module"));
    // A choice sends the whole pair, so the size goes with "Speakers", still in use, and the
    // device then goes with the new 256, not with the 512 first reported.
    EXPECT_EQ(
        callsTo("selectAudioSetup", before),
        (std::vector<std::vector<FakeValue>>{setup(256, "Speakers"), setup(256, "USB Audio, Drum Module")}));

    KadenzoSlider* slider = screen->latencySlider();
    // Press and release at the place the thumb has for the value 0.5, which is a tap on the middle
    // of the track.
    QTest::mousePress(slider, Qt::LeftButton, {}, slider->thumbCentre(0.5).toPoint());
    QTest::mouseRelease(slider, Qt::LeftButton, {}, slider->thumbCentre(0.5).toPoint());
    // The middle of 0 to 100 is 50. The position is rounded to whole pixels, so the result may be
    // one off, and the label is compared with the model's value rather than with 50.
    EXPECT_NEAR(audio().latencyDelay(), 50, 1);
    EXPECT_EQ(screen->latencyLabel()->text(),
              QString(QChar(0x202F)) + QString::number(audio().latencyDelay()) + QStringLiteral(" ms"));
    screenshot(QStringLiteral("audio_settings_screen"));
}

TEST_F(AudioSettingsScreensTest, AKitShowsTheSetUpsAndADrumModuleSetUpLeadsThroughItsPagesAndBack)
{
    KitSensors sensors;
    // A level other than the default, so that the check of the saved drums further down cannot
    // pass by chance.
    volume().updateVolume(VolumeType::drums, 0.4);
    auto* screen = push(new AudioSettingsScreen(audio(), volume(), sensors));
    // Connected after the page is shown: the section has to appear on an open page, not just on a
    // new one.
    sensors.setConnected(true);
    settle();
    ASSERT_NE(screen->setupSection(), nullptr);
    for (int index = 0; index < kEKitPreferenceCount; ++index)
    {
        // Each set-up needs a card. Index 0 is defaultSetting, which is both the recommended
        // set-up and the one selected while nothing is stored.
        AudioSettingImage* card = screen->setupCard(EKitPreference(index));
        ASSERT_NE(card, nullptr) << index;
        EXPECT_EQ(card->isSelected(), index == 0) << index;
        EXPECT_EQ(card->isRecommended(), index == 0) << index;
    }
    // The whole column, cards included, for a person to look at.
    QDir().mkpath(QString::fromUtf8(KADENZO_SCREENSHOT_DIR));
    // Grabs the widget inside the scroll area, so parts scrolled out of view are in the picture.
    // Saving does not create folders, which is why mkpath comes first.
    EXPECT_TRUE(screen->scrollArea()->widget()->grab().save(
        QString::fromUtf8(KADENZO_SCREENSHOT_DIR) + QStringLiteral("/audio_settings_screen_ekit.png")));

    // A drum-module set-up: chosen at once, and its first page opens.
    AudioSettingImage* usb = screen->setupCard(EKitPreference::usbAudio);
    QTest::mouseClick(usb, Qt::LeftButton, {}, usb->rect().center());
    settle();
    EXPECT_EQ(audio().selectedPreference(), EKitPreference::usbAudio);
    // Choosing the drum-module set-up saved the drums' level, which comes back when the app's own
    // sound is chosen again.
    EXPECT_DOUBLE_EQ(audio().drumsVolume(), 0.4);
    // The card is looked up again, so the check does not depend on the old pointer outliving a
    // rebuild of the page.
    ASSERT_TRUE(screen->setupCard(EKitPreference::usbAudio));
    EXPECT_TRUE(screen->setupCard(EKitPreference::usbAudio)->isSelected());
    // The cast gives null when another page is on top, so the next line checks the kind of page as
    // well as that one opened.
    auto* second = qobject_cast<AudioSettingsScreen2*>(left()->currentPage());
    ASSERT_NE(second, nullptr);
    // The card flies to its place on the new page, which shows it once there.
    EXPECT_NE(left()->overlay()->findChild<QWidget*>(QStringLiteral("heroFlight")), nullptr);
    EXPECT_NE(second->card()->graphicsEffect(), nullptr);
    // The flight runs on Qt's own timer: wait for its end, not for a fixed time.
    const auto landed = [&]
    {
        // Delivers pending deletions, so that a flight widget that has ended and merely waits to
        // be deleted no longer counts as flying.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return left()->overlay()->findChild<QWidget*>(QStringLiteral("heroFlight")) == nullptr &&
               second->card()->graphicsEffect() == nullptr;
    };
    // 10 s is an upper limit for slow machines; the wait ends as soon as the flight widget and the
    // card's effect are both gone.
    EXPECT_TRUE(QTest::qWaitFor(landed, 10000));
    EXPECT_EQ(second->findChild<StyledLabel*>(QStringLiteral("pageTitle"))->text(),
              QStringLiteral("Option 3"));
    // The text depends on the set-up: for usbAudio it speaks of audio and MIDI over USB, with the
    // advice on the manual as a second paragraph.
    const QString connection = second->findChild<StyledLabel*>(QStringLiteral("connectionText"))->text();
    EXPECT_TRUE(
        connection.startsWith(QStringLiteral("If your drum module supports sending and receiving audio "
                                             "and MIDI over USB")));
    EXPECT_TRUE(connection.contains(QStringLiteral("\n\nRefer to your drum module's user manual")));
    screenshot(QStringLiteral("audio_settings_screen2"));

    QTest::mouseClick(second->nextButton(), Qt::LeftButton);
    settle();
    auto* third = qobject_cast<AudioSettingsScreen3*>(left()->currentPage());
    ASSERT_NE(third, nullptr);
    // The drums are marked here because they are what the user has to mute when the module makes
    // the sound. The plain volume page marks no row.
    EXPECT_TRUE(third->panel()->row(VolumeType::drums)->isHighlighted());
    EXPECT_FALSE(third->panel()->row(VolumeType::metronome)->isHighlighted());
    // Muting the app's drums there reaches the library.
    const std::size_t before = fake.calls().size();
    QTest::mouseClick(third->panel()->row(VolumeType::drums)->muteButton(), Qt::LeftButton);
    EXPECT_TRUE(volume().isMuted(VolumeType::drums));
    // One call, for channel 3 with the value 0. The channel is an integer and the value a real
    // number, and the comparison depends on both kinds.
    EXPECT_EQ(callsTo("setVolume", before),
              (std::vector<std::vector<FakeValue>>{{integerValue(3), realValue(0.0)}}));
    screenshot(QStringLiteral("audio_settings_screen3"));

    QTest::mouseClick(third->doneButton(), Qt::LeftButton);
    settle();
    // Done leaves both set-up pages in one step. The two routes left are the app's first page and
    // the audio settings.
    EXPECT_EQ(left()->currentPage(), screen);
    EXPECT_EQ(left()->routeCount(), 2);
}

TEST_F(AudioSettingsScreensTest, TheAppsOwnSoundSetUpsOpenNoPageAndTheKitLeavingHidesThem)
{
    KitSensors sensors;
    // The kit is there before the page is built, so the cards exist right after push().
    sensors.setConnected(true);
    auto* screen = push(new AudioSettingsScreen(audio(), volume(), sensors));
    AudioSettingImage* bluetooth = screen->setupCard(EKitPreference::defaultBluetooth);
    ASSERT_NE(bluetooth, nullptr);
    QTest::mouseClick(bluetooth, Qt::LeftButton, {}, bluetooth->rect().center());
    settle();
    EXPECT_EQ(audio().selectedPreference(), EKitPreference::defaultBluetooth);
    // Bluetooth keeps the app's own sound, so there is no module to set up: the choice is stored
    // and the page stays.
    EXPECT_EQ(left()->currentPage(), screen);
    sensors.setConnected(false);
    settle();
    // The section goes with the kit. The `bluetooth` pointer must not be used from here on.
    EXPECT_EQ(screen->setupSection(), nullptr);
}

TEST_F(AudioSettingsScreensTest, AnInfoButtonExplainsItsSectionPointingUpAtTheImage)
{
    KitSensors sensors;
    auto* screen = push(new AudioSettingsScreen(audio(), volume(), sensors));
    // The explanation opens on the root navigator, above both panes, so its routes are counted
    // there and not on the left one.
    Navigator* root = appContext().applicationKey;
    ASSERT_NE(root, nullptr);
    // Later counts are relative to this one, so the test does not depend on how many routes the
    // started app has.
    const int routes = root->routeCount();

    AudioSettingsTitle* title = screen->sectionTitle(AudioSettingsItem::bufferSize);
    QTest::mouseClick(title, Qt::LeftButton);
    settle();
    ASSERT_EQ(root->routeCount(), routes + 1);
    auto* dialog = root->findChild<TutorialDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->findChild<StyledLabel*>(QStringLiteral("tutorialTitle"))->text(),
              QStringLiteral("Buffer Size"));
    EXPECT_TRUE(dialog->findChild<StyledLabel*>(QStringLiteral("tutorialBody"))
                    ->text()
                    .startsWith(QStringLiteral("Adjusting the buffer size determines")));
    EXPECT_EQ(dialog->button()->title(), QStringLiteral("Done"));
    // Both corners are mapped to the root navigator; the title and the dialog have different
    // parents, so their own coordinates could not be compared.
    const QPoint image = title->mapTo(root, title->infoImageRect().topLeft());
    const QPoint box = dialog->mapTo(root, QPoint());
    // The dialog is placed from the image that was clicked: its top lies 24 above the image's top,
    // and its arrow starts 5 to the left of the image. Moving the image moves both.
    EXPECT_EQ(box.y(), image.y() - 24);
    EXPECT_EQ(dialog->width(), 375);
    EXPECT_DOUBLE_EQ(box.x() + dialog->arrowRect().left(), image.x() - 5.0);
    screenshot(QStringLiteral("audio_settings_info"));

    QTest::mouseClick(dialog->button(), Qt::LeftButton);
    settle();
    EXPECT_EQ(root->routeCount(), routes);

    // A tap beside the card closes it too.
    QTest::mouseClick(screen->sectionTitle(AudioSettingsItem::latency), Qt::LeftButton);
    settle();
    ASSERT_EQ(root->routeCount(), routes + 1);
    QWidget* layer = root->findChild<TutorialDialog*>()->parentWidget();
    // The dialog's parent covers the area around the card, and a point 5 pixels in from its bottom
    // right corner is clear of the card.
    QTest::mouseClick(layer, Qt::LeftButton, {}, QPoint(layer->width() - 5, layer->height() - 5));
    settle();
    EXPECT_EQ(root->routeCount(), routes);

    // And so does Escape.
    QTest::mouseClick(screen->sectionTitle(AudioSettingsItem::audioOutputDevice), Qt::LeftButton);
    settle();
    ASSERT_EQ(root->routeCount(), routes + 1);
    // The key goes to the app's widget, not to the dialog, so closing does not depend on where the
    // focus is.
    QTest::keyClick(app->app(), Qt::Key_Escape);
    settle();
    EXPECT_EQ(root->routeCount(), routes);
    // Escape closed the explanation alone; had the key gone further, the settings page would have
    // closed with it.
    EXPECT_EQ(left()->currentPage(), screen);
}

TEST_F(AudioSettingsScreensTest, NoAudioOutputIsSaidUntilADeviceOpensAndLeadsToTheSettings)
{
    ManualClock overlayTime;
    // Set before the banner exists, so that its lifetime can be tested by moving this clock
    // instead of waiting.
    appContext().overlayClock = &overlayTime;
    // Holds no object: its deleter runs at the end of the scope, also when a failed ASSERT leaves
    // early. It is declared after overlayTime and so runs before that dies, which leaves no
    // pointer to a dead clock.
    const std::shared_ptr<void> restore(nullptr, [](void*) { appContext().overlayClock = nullptr; });
    AudioOutputBanner watcher(app->models());
    Navigator* root = appContext().applicationKey;
    ASSERT_NE(root, nullptr);
    ASSERT_TRUE(fake.post({QStringLiteral("audioOutputUnavailable")}));
    // The report passes through the event loop and the audio model before the watcher shows
    // anything, hence the wait.
    ASSERT_TRUE(waitFor([&] { return watcher.banner() != nullptr; }));
    KadenzoNotification* banner = watcher.banner();
    // In the root navigator's overlay, so that it lies above both panes.
    EXPECT_EQ(banner->parentWidget(), root->overlay());
    EXPECT_EQ(banner->findChild<StyledLabel*>(QStringLiteral("notificationTitle"))->text(),
              QStringLiteral("No Sound Output"));
    ASSERT_NE(banner->actionButton(), nullptr);
    EXPECT_EQ(banner->actionButton()->title(), QStringLiteral("Audio Settings"));
    // It outlasts the shared banners' 10 s.
    // In at full height before the picture.
    ASSERT_TRUE(waitFor(
        [&]
        {
            // Stopped is also the state of an animation that has not started, so the value is
            // compared with the end value as well.
            return banner->animation()->state() == QAbstractAnimation::Stopped &&
                   banner->animation()->currentValue() == banner->animation()->endValue();
        }));
    screenshot(QStringLiteral("audio_output_banner"));
    // The card grew around the button, which shows at its full size.
    KadenzoButton* action = banner->actionButton();
    EXPECT_TRUE(action->isVisible());
    // A button squeezed or cut off while the card was growing would differ from its size hint; the
    // next line checks that it also lies inside the card.
    EXPECT_EQ(action->size(), action->sizeHint());
    EXPECT_TRUE(banner->boxRect().contains(action->geometry()));
    overlayTime.advance(TransientEntry::kLifetimeMs);
    // After the full lifetime of an ordinary banner this one is not even on its way out, because
    // there is still no output.
    EXPECT_FALSE(banner->isDismissing());

    const int routes = left()->routeCount();
    QTest::mouseClick(action, Qt::LeftButton, {}, action->boxRect().center());
    settle();
    EXPECT_EQ(left()->routeCount(), routes + 1);
    EXPECT_NE(qobject_cast<AudioSettingsScreen*>(left()->currentPage()), nullptr);
    // Using the button closes the banner although no output has opened: the user is now at the
    // place where it can be put right.
    ASSERT_TRUE(waitFor([&] { return watcher.banner() == nullptr; }));

    // A device opens, then none again: said again, and gone once one opens.
    ASSERT_TRUE(fake.post({QStringLiteral("sendAudioOutputDevices"), QStringLiteral("Speakers,Speakers")}));
    ASSERT_TRUE(waitFor([&] { return audio().hasOutput(); }));
    ASSERT_TRUE(fake.post({QStringLiteral("audioOutputUnavailable")}));
    // The first banner was closed through its button, and that must not keep a second loss from
    // being shown.
    ASSERT_TRUE(waitFor([&] { return watcher.banner() != nullptr; }));
    ASSERT_TRUE(fake.post({QStringLiteral("sendAudioOutputDevices"), QStringLiteral("Speakers,Speakers")}));
    // This time nobody touches the banner; the device report alone removes it.
    ASSERT_TRUE(waitFor([&] { return watcher.banner() == nullptr; }));
    EXPECT_TRUE(audio().hasOutput());
}

// The banner stays until an output opens, so a change of language
// rewrites it where it stands.
TEST_F(AudioSettingsScreensTest, TheNoAudioOutputBannerFollowsAChangeOfLanguage)
{
    AudioOutputBanner watcher(app->models());
    ASSERT_TRUE(fake.post({QStringLiteral("audioOutputUnavailable")}));
    ASSERT_TRUE(waitFor([&] { return watcher.banner() != nullptr; }));
    // Kept for the last check, which tells a banner that was rewritten from one that was replaced.
    KadenzoNotification* banner = watcher.banner();
    // Brings English back at the end of the scope, also after a failed ASSERT. The context
    // outlives this test's locals, and later tests compare English texts.
    const std::shared_ptr<void> restore(nullptr,
                                        [](void*) { appContext().setLocale(QLocale(QLocale::English)); });
    appContext().setLocale(QLocale(QLocale::German));
    QEvent change(QEvent::LanguageChange);
    // The event is sent straight to the banner after the locale is set, and sendEvent() returns
    // when it has been handled, so the texts can be read at once.
    QCoreApplication::sendEvent(banner, &change);
    EXPECT_EQ(banner->findChild<StyledLabel*>(QStringLiteral("notificationTitle"))->text(),
              QStringLiteral("Keine Tonausgabe"));
    EXPECT_TRUE(banner->findChild<StyledLabel*>(QStringLiteral("notificationMessage"))
                    ->text()
                    .startsWith(QStringLiteral("Es konnte keine Audioausgabe")));
    ASSERT_NE(banner->actionButton(), nullptr);
    EXPECT_EQ(banner->actionButton()->title(), QStringLiteral("Audioeinstellungen"));
    // The card is laid out around the longer texts.
    settle();
    // The German texts are longer, so this fails if the card keeps the size it had for the English
    // ones.
    EXPECT_TRUE(banner->boxRect().contains(banner->actionButton()->geometry()));
    EXPECT_EQ(banner->actionButton()->size(), banner->actionButton()->sizeHint());
    EXPECT_EQ(watcher.banner(), banner);
}

TEST_F(AudioSettingsScreensTest, TheVolumePageMutesAndUnmutesTheLibrarysChannels)
{
    auto* screen = push(new VolumeSettingsScreen(volume()));
    EXPECT_EQ(screen->findChild<StyledLabel*>(QStringLiteral("pageTitle"))->text(),
              QStringLiteral("Volume Settings"));
    for (VolumeType channel : VolumeSettingsWidget::kOrder)
    {
        // Opened from the settings and not from a drum-module set-up, the panel has no channel to
        // point out.
        EXPECT_FALSE(screen->panel()->row(channel)->isHighlighted());
    }
    // Fresh install: the guide is muted and unmutes at the touched level.
    VolumeRowWidget* guide = screen->panel()->row(VolumeType::drumsPlayback);
    // A muted channel shows 0% whatever level it keeps, so the display agrees with what is heard.
    EXPECT_EQ(guide->percentText(), QStringLiteral("0%"));
    std::size_t before = fake.calls().size();
    KadenzoSlider* slider = guide->slider();
    // Touching the slider is enough to unmute; the mute button is not used here.
    QTest::mousePress(slider, Qt::LeftButton, {}, slider->thumbCentre(0.5).toPoint());
    QTest::mouseRelease(slider, Qt::LeftButton, {}, slider->thumbCentre(0.5).toPoint());
    EXPECT_FALSE(volume().isMuted(VolumeType::drumsPlayback));
    const auto calls = callsTo("setVolume", before);
    // The touch may send more than one call, for the level and for the mute. The checks below
    // therefore look at the last one, which has to be for channel 4 and audible.
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().front(), integerValue(4));
    EXPECT_GT(calls.back().back().real, 0.0);

    before = fake.calls().size();
    QTest::mouseClick(screen->panel()->row(VolumeType::drums)->muteButton(), Qt::LeftButton);
    EXPECT_EQ(callsTo("setVolume", before),
              (std::vector<std::vector<FakeValue>>{{integerValue(3), realValue(0.0)}}));
    QTest::mouseClick(screen->panel()->row(VolumeType::drums)->muteButton(), Qt::LeftButton);
    // Since `before` the log holds the mute and the unmute, so the last call is the unmute. It
    // sends twice the kept level, which shows that the mute did not change it.
    EXPECT_EQ(callsTo("setVolume", before).back(),
              (std::vector<FakeValue>{integerValue(3), realValue(2.0 * volume().level(VolumeType::drums))}));
    screenshot(QStringLiteral("volume_settings_screen"));
    EXPECT_EQ(screen->closeButton()->isVisible(), true);
    QTest::mouseClick(screen->closeButton(), Qt::LeftButton);
    settle();
    // One route is left, the app's first page: the close button took away the page that push() had
    // added.
    EXPECT_EQ(left()->routeCount(), 1);
}

TEST_F(AudioSettingsScreensTest, TheMenusVolumeSheetIsTheVolumePanelAndClosesItself)
{
    // Built by the factory the app itself uses, which returns a plain QWidget; the cast checks
    // that it is the volume sheet.
    QWidget* content = AppScreenFactory(*app).createVolumeSettingsPopup();
    auto* sheet = qobject_cast<VolumeSettingsPopup*>(content);
    ASSERT_NE(sheet, nullptr);
    DialogOptions options;
    options.bottomSheet = true;
    left()->showDialog(sheet, options);
    settle();
    EXPECT_EQ(left()->routeCount(), 2);
    // Read through the property system, so the check does not depend on the title's class. Without
    // such a property the text would be empty and the comparison would fail.
    EXPECT_EQ(sheet->findChild<QWidget*>(QStringLiteral("volumeTitle"))->property("text").toString(),
              QStringLiteral("Volume"));
    screenshot(QStringLiteral("volume_settings_sheet"));
    QTest::mouseClick(sheet->closeButton(), Qt::LeftButton);
    settle();
    // The sheet is a route of its own on the left navigator, and its close button removes that
    // route without help from the test.
    EXPECT_EQ(left()->routeCount(), 1);
}

TEST_F(AudioSettingsScreensTest, AKitUnderADrumModuleSetUpShowsTheBannerOnTheLeftPane)
{
    // Has to exist before the first connection, since it records what is shown while it is alive.
    ShownTransients shown;
    const QStringList& banners = shown.notifications;
    // Under the default set-up a connecting kit changes nothing, so there is no banner; after the
    // choice below the same call shows one.
    audio().drumKitConnected(&volume());
    EXPECT_TRUE(banners.isEmpty());
    audio().selectEKitPreference(EKitPreference::audioCable, &volume());
    audio().drumKitConnected(&volume());
    EXPECT_EQ(banners, QStringList{QStringLiteral("Audio Settings Changed|")});
    ASSERT_EQ(shown.notificationNavigators.size(), 1);
    // The banner is tied to the left pane's navigator, where the settings pages open, and not to
    // the root one.
    Navigator* bannerContext = shown.notificationNavigators.first();
    EXPECT_EQ(bannerContext, left());
}

} // namespace
} // namespace kadenzo::test
