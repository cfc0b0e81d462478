#pragma once

#include "models/enums/haptics_type.h"
#include "models/enums/pedal_assignment_item.h"
#include "models/enums/pedal_heel_position.h"
#include "models/enums/pedal_playing_style.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace kadenzo
{

class AnalyticsController;
class KadenzoInteropSender;
class Preferences;

// The player's settings of the drum kit, kept in the preferences and sent
// to the library: finger drumming and its keyboard, and the second-
// generation sensors' pedal style, pedal assignments and haptics. Tells
// nobody of a change: the kit model does. UI thread.
class DrumKitPlayerSettings
{
public:
    // `preferences` may be none (nothing is kept); `sender` gives the
    // bridge's sender, none when there is none; the keyboard choice is
    // reported to `analytics` (none when null).
    DrumKitPlayerSettings(Preferences* preferences, std::function<KadenzoInteropSender*()> sender,
                          AnalyticsController* analytics = nullptr);

    bool fingerDrummingEnabled() const { return m_fingerDrummingEnabled; }
    QString keyboardLayout() const { return m_keyboardLayout; }
    // The layout's keys, one text each.
    QStringList keyboardKeys() const;
    std::optional<int> keyboardId() const { return m_keyboardId; }
    std::optional<PedalHeelPosition> pedalHeelPosition() const { return m_pedalHeelPosition; }
    std::optional<PedalPlayingStyle> pedalPlayingStyle() const { return m_pedalPlayingStyle; }
    std::optional<PedalAssignmentItem> pedalLeft() const { return m_pedalLeft; }
    std::optional<PedalAssignmentItem> pedalRight() const { return m_pedalRight; }
    std::optional<HapticsType> hapticsType() const { return m_hapticsType; }

    // Turns finger drumming on when the preferences have it on; whether it did.
    bool restoreFingerDrumming();
    // Tells the library whether finger drumming is on.
    void sendFingerDrumming() const;
    void setFingerDrumming(bool enabled);
    void setWindowsKeyboard(int keyboardId);

    // The stored pedal settings (the defaults where none are stored).
    void restorePedalSettings();
    // The stored haptics strength, when stored.
    void restoreHaptics();
    // Each stores the value given (none: keeps the one there) and sends
    // what is set to the library.
    void sendPedalPosition(std::optional<PedalHeelPosition> heel, std::optional<PedalPlayingStyle> style);
    void sendPedalAssignment(std::optional<PedalAssignmentItem> item, PedalAssignmentDirection direction);
    void sendHaptics(std::optional<HapticsType> haptics);

private:
    std::optional<int> storedIndex(const QString& key, int count) const;
    KadenzoInteropSender* sender() const;

    Preferences* m_preferences;
    std::function<KadenzoInteropSender*()> m_sender;
    AnalyticsController* m_analytics = nullptr;
    bool m_fingerDrummingEnabled = false;
    QString m_keyboardLayout = QStringLiteral("5678rtyufghjcvbn");
    std::optional<int> m_keyboardId;
    std::optional<PedalHeelPosition> m_pedalHeelPosition;
    std::optional<PedalPlayingStyle> m_pedalPlayingStyle;
    std::optional<PedalAssignmentItem> m_pedalLeft;
    std::optional<PedalAssignmentItem> m_pedalRight;
    std::optional<HapticsType> m_hapticsType;
};

} // namespace kadenzo
