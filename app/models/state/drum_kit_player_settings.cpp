/*
 * Keeps the choices in fields, with the preferences as their lasting copy and the sender as the
 * way to the library. The restore methods only fill fields, so nothing reaches the library until a
 * send method runs; a caller restores first and then sends with nullopt. Given a value, a send
 * method updates the preferences and the field, then builds its message from the fields.
 */
#include "models/state/drum_kit_player_settings.h"

#include "models/classes/finger_drumming_keyboard.h"
#include "services/analytics/free_play_analytics.h"
#include "services/kadenzo_interop_sender.h"
#include "services/storage/preferences.h"

namespace kadenzo
{

namespace
{
const QString kDrumPadsEnabled = QStringLiteral("drumPadsEnabled");
const QString kHapticsStrength = QStringLiteral("hapticsStrength");
const QString kPedalPlayingStyle = QStringLiteral("pedalPlayingStyle");
const QString kPedalHeelPosition = QStringLiteral("pedalHeelPosition");
const QString kPedalAssignmentItem = QStringLiteral("pedalAssignmentItem");
} // namespace

// The pointers are borrowed and never deleted here, so what they point to must outlive this
// object.
DrumKitPlayerSettings::DrumKitPlayerSettings(Preferences* preferences,
                                             std::function<KadenzoInteropSender*()> sender,
                                             AnalyticsController* analytics)
    : m_preferences(preferences), m_sender(std::move(sender)), m_analytics(analytics)
{
}

// Asks the function anew on each call instead of keeping the pointer. An empty std::function would
// throw when called, hence the check.
KadenzoInteropSender* DrumKitPlayerSettings::sender() const
{
    return m_sender ? m_sender() : nullptr;
}

QStringList DrumKitPlayerSettings::keyboardKeys() const
{
    QStringList keys;
    // Goes by code point rather than QChar, so a character outside the basic plane stays one key
    // instead of splitting into two surrogates. The initial layout gives 16 entries, from "5" to
    // "n".
    for (const char32_t character : m_keyboardLayout.toUcs4())
    {
        keys.append(QString::fromUcs4(&character, 1));
    }
    return keys;
}

// Only ever turns the flag on: a stored false, a missing entry or missing preferences leave it as
// it was and return false.
bool DrumKitPlayerSettings::restoreFingerDrumming()
{
    if (m_preferences && m_preferences->getBool(kDrumPadsEnabled).value_or(false))
    {
        m_fingerDrummingEnabled = true;
        return true;
    }
    return false;
}

void DrumKitPlayerSettings::sendFingerDrumming() const
{
    if (KadenzoInteropSender* interop = sender())
    {
        interop->toggleFingerDrummingOnPlatform(m_fingerDrummingEnabled);
    }
}

void DrumKitPlayerSettings::setFingerDrumming(bool enabled)
{
    m_fingerDrummingEnabled = enabled;
    if (m_preferences)
    {
        m_preferences->setBool(kDrumPadsEnabled, enabled);
    }
    // Sends the field rather than the argument, so the field has to be set before this.
    sendFingerDrumming();
}

// Replaces the id and the layout together, so keyboardKeys follows the new keyboard from the next
// call. Only the report depends on analytics being there.
void DrumKitPlayerSettings::setWindowsKeyboard(int keyboardId)
{
    m_keyboardId = keyboardId;
    if (m_analytics)
    {
        FreePlayAnalytics::logWindowsKeyboardId(keyboardId, *m_analytics);
    }
    m_keyboardLayout = FingerDrummingKeyboard::convertWindowsKeyboard(keyboardId);
}

// Guards the enum casts in the restore methods: the upper bound is exclusive, so with count 4 the
// numbers 0 to 3 pass and 4 counts as not stored.
std::optional<int> DrumKitPlayerSettings::storedIndex(const QString& key, int count) const
{
    if (!m_preferences)
    {
        return std::nullopt;
    }
    const std::optional<int> stored = m_preferences->getInt(key);
    // Only this model writes these keys; anything else counts as absent.
    if (!stored || *stored < 0 || *stored >= count)
    {
        return std::nullopt;
    }
    return stored;
}

// Afterwards all four pedal fields hold a value, even without preferences. For example, a stored
// style of 5 is out of range and becomes 1. The defaults are not written back.
void DrumKitPlayerSettings::restorePedalSettings()
{
    m_pedalPlayingStyle = PedalPlayingStyle(storedIndex(kPedalPlayingStyle, 3).value_or(1));
    m_pedalHeelPosition = PedalHeelPosition(storedIndex(kPedalHeelPosition, 2).value_or(1));
    m_pedalLeft =
        PedalAssignmentItem(storedIndex(kPedalAssignmentItem + QStringLiteral("Left"), 2).value_or(0));
    m_pedalRight =
        PedalAssignmentItem(storedIndex(kPedalAssignmentItem + QStringLiteral("Right"), 2).value_or(1));
}

// Leaves the field alone when nothing valid is stored, so hapticsType can stay none.
void DrumKitPlayerSettings::restoreHaptics()
{
    if (const auto stored = storedIndex(kHapticsStrength, 4))
    {
        m_hapticsType = HapticsType(*stored);
    }
}

void DrumKitPlayerSettings::sendPedalPosition(std::optional<PedalHeelPosition> heel,
                                              std::optional<PedalPlayingStyle> style)
{
    if (style)
    {
        if (m_preferences)
        {
            m_preferences->setInt(kPedalPlayingStyle, int(*style));
        }
        m_pedalPlayingStyle = style;
    }
    if (heel)
    {
        if (m_preferences)
        {
            m_preferences->setInt(kPedalHeelPosition, int(*heel));
        }
        m_pedalHeelPosition = heel;
    }
    // Both parts are needed to look up the preset. After restorePedalSettings both are set, so a
    // call with only a heel position combines it with the current style.
    if (m_pedalPlayingStyle && m_pedalHeelPosition)
    {
        const auto preset = PedalPlayingStyleContent::getPreset(*m_pedalPlayingStyle, *m_pedalHeelPosition);
        if (KadenzoInteropSender* interop = sender())
        {
            interop->setPedalPlayingStyle(*m_pedalHeelPosition == PedalHeelPosition::up, preset[0], preset[1],
                                          preset[2]);
        }
    }
}

void DrumKitPlayerSettings::sendPedalAssignment(std::optional<PedalAssignmentItem> item,
                                                PedalAssignmentDirection direction)
{
    const bool left = direction == PedalAssignmentDirection::left;
    // A reference to the chosen pedal's field, so the assignment below changes that pedal and
    // leaves the other alone.
    std::optional<PedalAssignmentItem>& side = left ? m_pedalLeft : m_pedalRight;
    if (item)
    {
        if (m_preferences)
        {
            m_preferences->setInt(
                kPedalAssignmentItem + (left ? QStringLiteral("Left") : QStringLiteral("Right")), int(*item));
        }
        side = item;
    }
    const PedalAssignmentItem role =
        side.value_or(left ? PedalAssignmentItem::hiHat : PedalAssignmentItem::kick);
    if (KadenzoInteropSender* interop = sender())
    {
        // The first argument follows the role and the second the side: a right pedal set to kick
        // sends 2 and 4, and set to hiHat sends 3 and 4.
        interop->setPedalDrumkitRole(role == PedalAssignmentItem::hiHat ? 3 : 2, left ? 3 : 4);
    }
}

void DrumKitPlayerSettings::sendHaptics(std::optional<HapticsType> haptics)
{
    if (haptics)
    {
        if (m_preferences)
        {
            m_preferences->setInt(kHapticsStrength, int(*haptics));
        }
        m_hapticsType = haptics;
    }
    // Without a restored or given strength there is nothing to send, and the library is left as it
    // is.
    if (m_hapticsType)
    {
        if (KadenzoInteropSender* interop = sender())
        {
            interop->setHaptics(int(*m_hapticsType));
        }
    }
}

} // namespace kadenzo
