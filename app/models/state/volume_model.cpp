/*
 * Holds level and mute for each playback channel and passes every change on to the native library
 * and the preferences. The constructor reads the stored values, sends them all and schedules a
 * second full send. Later changes go through `updateVolume` and `muteVolume`, which write the
 * member first, because `send` works the gain out from the members.
 */
#include "models/state/volume_model.h"

#include "services/analytics/courses_analytics.h"
#include "services/clock/clock.h"
#include "services/kadenzo_interop_sender.h"
#include "services/storage/preferences.h"

namespace kadenzo
{
namespace
{
// What is fixed about one channel. A row's place in the table must match `volumeTypeIndex` of its
// channel, or a channel would get another one's keys, defaults and usage event.
struct ChannelRow
{
    const char* name; // the preference names start with it
    double defaultLevel;
    bool defaultMuted;
    void (*reportChange)(AnalyticsController&); // its usage event
};

// By channel index.
const ChannelRow kChannels[kVolumeTypeCount] = {
    {"vocals", 0.5, false, &CoursesAnalytics::vocalVolumeChanged},
    {"instrumentals", 0.5, false, &CoursesAnalytics::instrumentalVolumeChanged},
    {"metronome", 0.5, false, &CoursesAnalytics::metronomeVolumeChanged},
    {"drums", 0.5, false, &CoursesAnalytics::drumVolumeChanged},
    {"drumsPlayback", 0.25, true, &CoursesAnalytics::drumPlaybackVolumeChanged},
};

// The order in which the start-up reads and the full sends go.
constexpr VolumeType kSendOrder[kVolumeTypeCount] = {VolumeType::metronome, VolumeType::drums,
                                                     VolumeType::drumsPlayback, VolumeType::instrumentalTrack,
                                                     VolumeType::vocalTrack};

const ChannelRow& row(VolumeType channel)
{
    return kChannels[volumeTypeIndex(channel)];
}
} // namespace

VolumeModel::VolumeModel(Preferences& preferences, KadenzoInteropSender& sender, Clock& clock,
                         AnalyticsController* analytics, QObject* parent)
    : StateModel(parent), m_preferences(preferences), m_sender(sender), m_analytics(analytics)
{
    // Must come before the first send, which would otherwise give out the initial member values
    // instead of the stored ones.
    readPreferences();
    updateAllVolumes();
    // The callback uses this model, so the timer is kept in a member, where `cancelPendingSend`
    // can drop it.
    m_secondSend = clock.singleShot(std::chrono::milliseconds(1000), [this] { updateAllVolumes(); });
    notifyListeners();
}

VolumeModel::~VolumeModel() = default;

void VolumeModel::cancelPendingSend()
{
    m_secondSend.reset();
}

QString VolumeModel::levelKey(VolumeType channel)
{
    // The vocals give "vocalsVolume" and, in `mutedKey`, "vocalsMuted". Renaming a row would leave
    // the values users have stored under the old key unread.
    return QLatin1String(row(channel).name) + QLatin1String("Volume");
}

QString VolumeModel::mutedKey(VolumeType channel)
{
    return QLatin1String(row(channel).name) + QLatin1String("Muted");
}

double VolumeModel::defaultLevel(VolumeType channel)
{
    return row(channel).defaultLevel;
}

bool VolumeModel::defaultMuted(VolumeType channel)
{
    return row(channel).defaultMuted;
}

void VolumeModel::readPreferences()
{
    for (VolumeType channel : kSendOrder)
    {
        const auto index = std::size_t(channel);
        // Level and mute fall back separately: a channel with only a stored level still takes its
        // default mute.
        m_levels[index] = m_preferences.getDouble(levelKey(channel)).value_or(defaultLevel(channel));
        m_muted[index] = m_preferences.getBool(mutedKey(channel)).value_or(defaultMuted(channel));
    }
}

double VolumeModel::nativeGain(VolumeType channel) const
{
    // Level 0.5 gives gain 1.0, and 0.25 gives 0.5. Muting leaves the level itself alone, so
    // unmuting brings the old gain back. `isMuted` is virtual, but during the constructor's send
    // this class's own version answers.
    return isMuted(channel) ? 0.0 : 2.0 * level(channel);
}

void VolumeModel::send(VolumeType channel)
{
    m_sender.setVolume(volumeTypeIndex(channel), nativeGain(channel));
}

void VolumeModel::updateVolume(VolumeType channel, double level)
{
    // The level is stored as given, without a range check. On a muted channel the gain sent stays
    // 0, and the new level is heard once the mute is lifted.
    m_levels[std::size_t(channel)] = level;
    send(channel);
    if (m_analytics)
    {
        row(channel).reportChange(*m_analytics);
    }
    m_preferences.setDouble(levelKey(channel), level);
    notifyListeners();
}

void VolumeModel::muteVolume(VolumeType channel, bool muted)
{
    m_muted[std::size_t(channel)] = muted;
    send(channel);
    m_preferences.setBool(mutedKey(channel), muted);
    notifyListeners();
}

void VolumeModel::updateAllVolumes()
{
    for (VolumeType channel : kSendOrder)
    {
        send(channel);
    }
}

} // namespace kadenzo
