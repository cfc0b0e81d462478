#pragma once

#include "models/enums/volume_type.h"
#include "models/state/state_model.h"

#include <array>
#include <memory>

namespace kadenzo
{

class AnalyticsController;
class Clock;
class ClockTimer;
class KadenzoInteropSender;
class Preferences;

// The levels (0..1) and mutes of the five playback channels. Each change is
// sent to the native library as the channel's gain (0 when muted, else twice
// the level) and stored at once. One instance lives for the whole run.
//
// At creation the stored levels and mutes are read and all five channels are
// sent, and sent again one second later.
//
// UI thread only.
class VolumeModel : public StateModel
{
    Q_OBJECT
public:
    // The level changes are reported to `analytics` (none when null).
    VolumeModel(Preferences& preferences, KadenzoInteropSender& sender, Clock& clock,
                AnalyticsController* analytics = nullptr, QObject* parent = nullptr);
    ~VolumeModel() override;

    double level(VolumeType channel) const { return m_levels[std::size_t(channel)]; }
    virtual bool isMuted(VolumeType channel) const { return m_muted[std::size_t(channel)]; }

    // A new level: sent, stored, reported as the channel's usage event.
    void updateVolume(VolumeType channel, double level);
    // A new mute flag: sent and stored, no usage event.
    virtual void muteVolume(VolumeType channel, bool muted);
    // Sends every channel (metronome, drums, drums playback, instrumentals,
    // vocals); stores nothing, notifies nobody.
    void updateAllVolumes();

    // Drops the second full send still to come: the sender goes with the
    // library when the program shuts down, before the models do.
    void cancelPendingSend();

    // The gain the native library gets for the channel.
    double nativeGain(VolumeType channel) const;

    static QString levelKey(VolumeType channel);
    static QString mutedKey(VolumeType channel);
    static double defaultLevel(VolumeType channel);
    static bool defaultMuted(VolumeType channel);

private:
    std::unique_ptr<ClockTimer> m_secondSend; // the second full send, 1 s after creation
    void readPreferences();
    void send(VolumeType channel);

    Preferences& m_preferences;
    KadenzoInteropSender& m_sender;
    AnalyticsController* m_analytics = nullptr;
    std::array<double, kVolumeTypeCount> m_levels{0.5, 0.5, 0.5, 0.5, 0.5};
    std::array<bool, kVolumeTypeCount> m_muted{false, false, false, false, true};
};

} // namespace kadenzo
