/*
 * Builds the audio settings page and keeps its controls in step with the audio and sensors models.
 * Controls write to the audio model, and a change signal from either model runs refresh, which
 * writes the current values back into the controls. The setup cards are the exception: they exist
 * only while an electronic kit is connected and are rebuilt only when the preference to show
 * differs. The page holds references to its models, so they must outlive it.
 */
#include "screens/settings/audio_settings_screen.h"

#include "models/state/audio_model.h"
#include "models/state/sensors_model.h"
#include "models/state/volume_model.h"
#include "screens/settings/audio_settings_screen2.h"
#include "screens/settings/audio_settings_texts.h"
#include "utils/context/app_context.h"
#include "utils/styles/localization_extension.h"
#include "utils/styles/theme.h"
#include "utils/styles/widget_resources.h"
#include "utils/text/audio_settings_labels.h"
#include "widgets/audio_settings/audio_setting_image.h"
#include "widgets/audio_settings/audio_setting_option.h"
#include "widgets/audio_settings/audio_settings_title.h"
#include "widgets/inputs/kadenzo_picker.h"
#include "widgets/inputs/kadenzo_slider.h"
#include "widgets/navigation/hero_flight.h"
#include "widgets/navigation/kadenzo_navigator.h"
#include "widgets/page/styled_label.h"
#include "widgets/page/tabular_figures_label.h"
#include "widgets/tutorial/tutorial_dialog.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace kadenzo
{
namespace
{
constexpr int kInfoColumnWidth = 375;
// How far above the info image the popover's box starts.
constexpr int kInfoAbove = 24;
constexpr int kArrowLeftOfImage = 5;

QString deviceSelection(const AudioModel& audio)
{
    return audio.audioDevice() ? *audio.audioDevice() : AppLocalization::instance().selectAudioDeviceTitle();
}

// The returned function holds a reference to the texts, so it must not be kept longer than they
// live.
SamplesTitle samplesTitle(const AppLocalizations& texts)
{
    return [&texts](int count) { return texts.samplesTitle(count); };
}

// Never goes below 2: a null context or a ratio of 1 gives 2, and a ratio of 3 stays 3. The
// constructor depends on the null case, since its parent may be null.
double imageRatio(const QWidget* context)
{
    return std::max(2.0, context ? context->devicePixelRatioF() : 2.0);
}
} // namespace

// Creates the fixed sections first and connects the models last, because refresh uses the pickers,
// slider and label without null checks.
AudioSettingsScreen::AudioSettingsScreen(AudioModel& audio, VolumeModel& volume, SensorsModel& sensors,
                                         QWidget* parent)
    : SettingsPage(localizations(parent).audioSettingsTitle(), TopBarStyle::close, parent), m_audio(audio),
      m_volume(volume), m_sensors(sensors)
{
    setObjectName(QStringLiteral("AudioSettingsScreen"));
    const AppLocalizations& texts = localizations(parent);
    const QImage info =
        loadAssetImage(QStringLiteral("assets/images/hardware/device-info.png"), imageRatio(parent));
    // Captures locals by reference, so it is usable only inside this constructor. The tap action
    // it creates lives on, and therefore copies the item.
    const auto addTitle = [&](AudioSettingsItem item)
    {
        auto* title = new AudioSettingsTitle(
            audioSettingsItemTitle(texts, item), info,
            [this, item](const QRect& image) { showInfo(this, item, image); }, this);
        title->setObjectName(QStringLiteral("sectionTitle%1").arg(int(item)));
        // The item's numeric value is the index, so m_titles needs a slot for each item passed
        // here.
        m_titles[std::size_t(item)] = title;
        column()->addSpacing(8);
        column()->addWidget(title);
    };

    // 1: the output device.
    addTitle(AudioSettingsItem::audioOutputDevice);
    m_devicePicker = createDevicePicker(m_audio, this);
    column()->addWidget(m_devicePicker);

    // 2: the buffer size.
    addTitle(AudioSettingsItem::bufferSize);
    // Starts empty; the refresh at the end of the constructor supplies the items and the
    // selection.
    m_bufferSizePicker = new KadenzoPicker(
        {}, {},
        [this](const QString& chosen)
        {
            const AppLocalizations& t = AppLocalization::instance();
            const QVector<int> sizes = m_audio.bufferSizes();
            // The picker returns the chosen label, not a size. The labels are built again from the
            // current sizes by the same function that refresh uses, and the chosen one is looked
            // up among them. Both places must keep the same arguments, or a label would no longer
            // be found. If there is no match, the model is left alone.
            const QStringList items = bufferSizeItemLabels(sizes, samplesTitle(t), t.defaultTitle());
            if (const auto size = bufferSizeForItem(sizes, items, chosen))
            {
                m_audio.selectBufferSize(*size);
            }
        },
        this);
    m_bufferSizePicker->setObjectName(QStringLiteral("bufferSizePicker"));
    column()->addWidget(m_bufferSizePicker);

    // 3: the latency compensation.
    addTitle(AudioSettingsItem::latency);
    auto* latencyRow = new QHBoxLayout();
    latencyRow->setSpacing(12);
    m_latencySlider = new KadenzoSlider(this);
    m_latencySlider->setObjectName(QStringLiteral("latencySlider"));
    m_latencySlider->setThumbImage(
        loadAssetImage(QStringLiteral("assets/images/learn/slider-thumb.png"), imageRatio(parent)));
    // Slider positions are converted to a delay here; refresh uses the opposite conversion to
    // place the thumb.
    m_latencySlider->setOnChanged([this](double value)
                                  { m_audio.updateLatencyDelay(latencyDelayForSliderValue(value)); });
    m_latencyLabel = new TabularFiguresLabel(this);
    m_latencyLabel->setObjectName(QStringLiteral("latencyLabel"));
    m_latencyLabel->setFont(Theme::font(Theme::TextStyle::bodyLarge, 1));
    m_latencyLabel->setColor(Theme::darkText);
    // Reserves room for the label of the largest delay, whatever the current one is.
    m_latencyLabel->setReservedText(latencyDelayLabel(AudioModel::kMaximumLatencyDelay));
    // The slider takes all the width that the label leaves.
    latencyRow->addWidget(m_latencySlider, 1);
    latencyRow->addWidget(m_latencyLabel);
    column()->addLayout(latencyRow);
    // Must stay the last item of the column, because rebuildSetupSection inserts at count() - 1.
    // With ten items the stretch is at index 9; the section goes in at 9 and the stretch moves to
    // 10.
    column()->addStretch(1);

    connect(&m_audio, &StateModel::changed, this, &AudioSettingsScreen::refresh);
    connect(&m_sensors, &StateModel::changed, this, &AudioSettingsScreen::refresh);
    refresh();
}

// Makes a picture of one setup for display: it has no tap action and is not marked as selected,
// unlike the cards in rebuildSetupSection.
AudioSettingImage* AudioSettingsScreen::createSetupPicture(EKitPreference preference,
                                                           const QString& badgeText, QWidget* parent)
{
    const QString key = ekitPreferenceKey(preference);
    auto* picture =
        new AudioSettingImage(key, loadAssetImage(AudioSettingImage::picturePath(key), imageRatio(parent)),
                              {}, false, false, badgeText, parent);
    picture->setObjectName(key);
    return picture;
}

// Makes a picker that follows the model by itself, so it also works outside this page. The audio
// model is captured by reference and must outlive the picker.
KadenzoPicker* AudioSettingsScreen::createDevicePicker(AudioModel& audio, QWidget* parent)
{
    auto* picker = new KadenzoPicker(
        audio.audioDevices(), deviceSelection(audio),
        [&audio](const QString& name) { audio.selectAudioOutputDevice(name); }, parent);
    picker->setObjectName(QStringLiteral("devicePicker"));
    // With the picker as the context object, Qt drops the connection when the picker is destroyed.
    QObject::connect(&audio, &StateModel::changed, picker,
                     [picker, &audio] { picker->setItems(audio.audioDevices(), deviceSelection(audio)); });
    return picker;
}

// Opens the explanation of one item as a popover pointing at its info image. The rectangle is
// expected in the coordinates of the context's window. The root navigator is preferred, and the
// one around the context is used when there is none.
void AudioSettingsScreen::showInfo(QWidget* context, AudioSettingsItem item, const QRect& infoImage)
{
    Navigator* navigator = appContext().applicationKey;
    if (!navigator)
    {
        navigator = Navigator::of(context);
    }
    if (!navigator || !context)
    {
        return;
    }
    const QPoint image = navigator->mapFrom(context->window(), infoImage.topLeft());
    // The box runs from just above the image to the navigator's lower edge. For an image at (300,
    // 200) in a navigator 800 high it is (0, 176), 375 wide and 624 high. The height is held at
    // zero or more for an image near or below the lower edge.
    const QRect box(0, image.y() - kInfoAbove, kInfoColumnWidth,
                    std::max(0, navigator->height() - (image.y() - kInfoAbove)));
    const AppLocalizations& texts = AppLocalization::instance();
    // The arrow position is relative to the box: an image at x = 300 gives 300 - 5 - 0 = 295.
    auto* dialog = new TutorialDialog(
        audioSettingsItemTitle(texts, item), audioSettingsItemDescription(texts, item), texts.doneTitle(),
        image.x() - kArrowLeftOfImage - box.left(), TutorialDialog::Direction::up);
    showTutorialPopover(navigator, dialog, box);
}

// Finds a card by the object name that rebuildSetupSection gives it. Returns null while no section
// is shown.
AudioSettingImage* AudioSettingsScreen::setupCard(EKitPreference preference) const
{
    if (!m_setupSection)
    {
        return nullptr;
    }
    return m_setupSection->findChild<AudioSettingImage*>(ekitPreferenceKey(preference));
}

// Writes the whole state each time, whichever model changed, so it needs no knowledge of what is
// new.
void AudioSettingsScreen::refresh()
{
    const AppLocalizations& texts = AppLocalization::instance();
    m_devicePicker->setItems(m_audio.audioDevices(), deviceSelection(m_audio));
    m_bufferSizePicker->setItems(
        bufferSizeItemLabels(m_audio.bufferSizes(), samplesTitle(texts), texts.defaultTitle()),
        m_audio.bufferSize() ? texts.samplesTitle(*m_audio.bufferSize()) : texts.selectBufferSizeTitle());
    m_latencySlider->setValue(latencySliderValue(m_audio.latencyDelay()));
    m_latencyLabel->setText(latencyDelayLabel(m_audio.latencyDelay()));
    rebuildSetupSection();
}

void AudioSettingsScreen::rebuildSetupSection()
{
    // Stays empty without a connected electronic kit, which means no section at all.
    std::optional<EKitPreference> wanted;
    if (m_sensors.electronicDrumKitConnected())
    {
        wanted = m_audio.selectedPreference();
    }
    // Refresh also runs for unrelated changes such as a new latency. Stopping here keeps the
    // existing cards then, instead of replacing them each time.
    if (m_builtFor && *m_builtFor == wanted)
    {
        return;
    }
    m_builtFor = wanted;
    // A card's own tap can get here: the old section goes once it returned.
    if (m_setupSection)
    {
        m_setupSection->hide();
        m_setupSection->deleteLater();
        // Cleared at once, although the widget lives until the event loop runs, so setupCard
        // cannot return a card from the old section.
        m_setupSection.clear();
    }
    if (!wanted)
    {
        return;
    }
    const AppLocalizations& texts = AppLocalization::instance();
    auto* section = new QWidget(this);
    section->setObjectName(QStringLiteral("setupSection"));
    auto* layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 16, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(heading(texts.selectAudioPreferenceTitle(), section));
    // Casts the index to the enum, so the preferences must be numbered from 0 without gaps.
    for (int index = 0; index < kEKitPreferenceCount; ++index)
    {
        const auto preference = EKitPreference(index);
        const QString key = ekitPreferenceKey(preference);
        // The card matching the wanted preference is drawn as selected, and the flag after it is
        // set for the default setting alone.
        auto* card = new AudioSettingImage(
            key, loadAssetImage(AudioSettingImage::picturePath(key), imageRatio(this)),
            [this, preference] { chooseSetup(preference); }, preference == *wanted,
            preference == EKitPreference::defaultSetting, texts.recommendedTitle(), section);
        card->setObjectName(key);
        layout->addSpacing(8);
        layout->addWidget(card);
        layout->addWidget(new AudioSettingOption(ekitPreferenceOptionTitle(texts, preference),
                                                 ekitPreferenceDescription(texts, preference), section));
    }
    layout->addSpacing(8);
    layout->addWidget(paragraph(texts.wiredHeadphonesDescription(), section));
    // Before the closing stretch.
    column()->insertWidget(column()->count() - 1, section);
    m_setupSection = section;
}

// Handles a tap on a setup card. Preferences that use the drum module's sound first open a second
// page as a modal; the choice is stored in every case, even if that page could not be pushed.
void AudioSettingsScreen::chooseSetup(EKitPreference preference)
{
    if (usesDrumModuleSound(preference))
    {
        PushOptions options;
        options.showModal = true;
        auto* page = new AudioSettingsScreen2(preference, m_audio, m_volume);
        if (KadenzoNavigator::push(this, page, options))
        {
            // Must come before the selection below. Storing the choice can signal a change, and
            // the rebuild that follows would remove the tapped card from which the flight starts.
            flyHero(Navigator::of(page), setupCard(preference), page->card());
        }
    }
    m_audio.selectEKitPreference(preference, &m_volume);
}

} // namespace kadenzo
