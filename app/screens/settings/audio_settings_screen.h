#pragma once

#include "models/enums/audio_settings_item.h"
#include "models/enums/ekit_preference.h"
#include "screens/settings/settings_page.h"

#include <QPointer>

#include <array>
#include <optional>

namespace kadenzo
{

class AudioModel;
class AudioSettingImage;
class AudioSettingsTitle;
class KadenzoPicker;
class KadenzoSlider;
class SensorsModel;
class TabularFiguresLabel;
class VolumeModel;

// The "Audio Settings" page: the output device and buffer size pickers, the
// latency compensation slider and, while an electronic kit is connected, the
// five sound set-ups to choose from. Follows the audio model and the sensors
// model; every choice goes to the audio model. UI thread only.
class AudioSettingsScreen : public SettingsPage
{
    Q_OBJECT
public:
    AudioSettingsScreen(AudioModel& audio, VolumeModel& volume, SensorsModel& sensors,
                        QWidget* parent = nullptr);

    KadenzoPicker* devicePicker() const { return m_devicePicker; }
    KadenzoPicker* bufferSizePicker() const { return m_bufferSizePicker; }
    KadenzoSlider* latencySlider() const { return m_latencySlider; }
    TabularFiguresLabel* latencyLabel() const { return m_latencyLabel; }
    AudioSettingsTitle* sectionTitle(AudioSettingsItem item) const { return m_titles[std::size_t(item)]; }
    // The set-up section (null while no electronic kit is connected) and its cards.
    QWidget* setupSection() const { return m_setupSection; }
    AudioSettingImage* setupCard(EKitPreference preference) const;

    // The output device picker over `audio`, kept up to date with it; the
    // drum-module set-up pages show the same one.
    static KadenzoPicker* createDevicePicker(AudioModel& audio, QWidget* parent);
    // The picture of a chosen set-up at the top of its drum-module pages:
    // not tappable, not framed, named after the set-up's key.
    static AudioSettingImage* createSetupPicture(EKitPreference preference, const QString& badgeText,
                                                 QWidget* parent);
    // The section's explanation pointing up at its info image (`infoImage`
    // in the window's coordinates).
    static void showInfo(QWidget* context, AudioSettingsItem item, const QRect& infoImage);

private:
    void refresh();
    void rebuildSetupSection();
    void chooseSetup(EKitPreference preference);

    AudioModel& m_audio;
    VolumeModel& m_volume;
    SensorsModel& m_sensors;
    std::array<AudioSettingsTitle*, 3> m_titles{};
    KadenzoPicker* m_devicePicker = nullptr;
    KadenzoPicker* m_bufferSizePicker = nullptr;
    KadenzoSlider* m_latencySlider = nullptr;
    TabularFiguresLabel* m_latencyLabel = nullptr;
    QPointer<QWidget> m_setupSection;
    // What the set-up section was built for: the chosen set-up, or none
    // while no kit is connected.
    std::optional<std::optional<EKitPreference>> m_builtFor;
};

} // namespace kadenzo
