/*
 * Restores the stored drumming, pedal and haptics choices into the model's fields and passes them
 * on through the interop sender. The pedal and haptics init methods fill the fields first, then
 * call the send methods with nullopt, which sends the current value without writing the
 * preferences. A new choice takes the same send methods with a value: it is stored, put in the
 * field and sent, and the listeners are told last. Without preferences or a sender that step is
 * skipped, but the field still changes.
 */
#include "models/state/drum_kit_model.h"

#include "models/classes/finger_drumming_keyboard.h"
#include "services/analytics/free_play_analytics.h"
#include "services/kadenzo_interop_sender.h"
#include "services/storage/preferences.h"

// The player's settings of the kit model, kept in the preferences and sent
// to the library: finger drumming and its keyboard, and the second
// generation's pedal style, pedal assignments and haptics.

namespace kadenzo
{

namespace
{
const QString kDrumPadsEnabled = QStringLiteral("drumPadsEnabled");
const QString kHapticsStrength = QStringLiteral("hapticsStrength");
const QString kPedalPlayingStyle = QStringLiteral("pedalPlayingStyle");
const QString kPedalHeelPosition = QStringLiteral("pedalHeelPosition");
// A prefix, not a whole key: "Left" or "Right" is appended, so each pedal has its own entry, such
// as "pedalAssignmentItemLeft".
const QString kPedalAssignmentItem = QStringLiteral("pedalAssignmentItem");
} // namespace

void DrumKitModel::initFingerDrumming()
{
    if (m_services.preferences && m_services.preferences->getBool(kDrumPadsEnabled).value_or(false))
    {
        m_fingerDrummingEnabled = true;
        notifyListeners();
    }
    if (KadenzoInteropSender* interop = sender())
    {
        // Sent when off as well, so the platform side starts from the same state as the model.
        interop->toggleFingerDrummingOnPlatform(m_fingerDrummingEnabled);
    }
    // With no keyboard reported yet, id 0 is converted, and it then also becomes the stored
    // m_keyboardId.
    keyboardChangedWindows(m_keyboardId.value_or(0));
}

void DrumKitModel::toggleFingerDrumming()
{
    toggleFingerDrummingWithValue(!m_fingerDrummingEnabled);
}

void DrumKitModel::toggleFingerDrummingWithValue(bool enabled)
{
    // Not compared with the old value: setting the same state again stores, sends and notifies
    // again.
    m_fingerDrummingEnabled = enabled;
    if (m_services.preferences)
    {
        m_services.preferences->setBool(kDrumPadsEnabled, enabled);
    }
    if (KadenzoInteropSender* interop = sender())
    {
        interop->toggleFingerDrummingOnPlatform(enabled);
    }
    notifyListeners();
}

void DrumKitModel::keyboardChangedWindows(int keyboardId)
{
    m_keyboardId = keyboardId;
    FreePlayAnalytics::logWindowsKeyboardId(keyboardId);
    m_keyboardLayout = FingerDrummingKeyboard::convertWindowsKeyboard(keyboardId);
    notifyListeners();
}

// Reads an enum's stored number and accepts only 0 to count - 1, so callers can cast the result
// without a range check. With count 3, a stored 2 is returned, while 3 or -1 gives none and the
// caller's default applies.
std::optional<int> DrumKitModel::storedIndex(const QString& key, int count) const
{
    if (!m_services.preferences)
    {
        return std::nullopt;
    }
    const std::optional<int> stored = m_services.preferences->getInt(key);
    // Only this model writes these keys; anything else counts as absent.
    if (!stored || *stored < 0 || *stored >= count)
    {
        return std::nullopt;
    }
    return stored;
}

void DrumKitModel::initVolantixPedalSettings()
{
    m_pedalPlayingStyle = PedalPlayingStyle(storedIndex(kPedalPlayingStyle, 3).value_or(1));
    m_pedalHeelPosition = PedalHeelPosition(storedIndex(kPedalHeelPosition, 2).value_or(1));
    m_pedalLeft =
        PedalAssignmentItem(storedIndex(kPedalAssignmentItem + QStringLiteral("Left"), 2).value_or(0));
    m_pedalRight =
        PedalAssignmentItem(storedIndex(kPedalAssignmentItem + QStringLiteral("Right"), 2).value_or(1));
    // These sends read the fields set above, so they must come after them. Passing nullopt keeps
    // the defaults out of the preferences.
    sendVolantix2PositionPosition(std::nullopt, std::nullopt);
    sendPedalAssignment(std::nullopt, PedalAssignmentDirection::left);
    sendPedalAssignment(std::nullopt, PedalAssignmentDirection::right);
}

// Unlike the pedals there is no default: with nothing valid stored the field keeps its value, and
// if that is none, sendHaptics sends nothing and only notifies.
void DrumKitModel::initVolantixHapticsSettings()
{
    if (const auto stored = storedIndex(kHapticsStrength, 4))
    {
        m_hapticsType = HapticsType(*stored);
    }
    sendHaptics(std::nullopt);
}

void DrumKitModel::sendVolantix2PositionPosition(std::optional<PedalHeelPosition> heel,
                                                 std::optional<PedalPlayingStyle> style)
{
    if (style)
    {
        if (m_services.preferences)
        {
            m_services.preferences->setInt(kPedalPlayingStyle, int(*style));
        }
        m_pedalPlayingStyle = style;
    }
    if (heel)
    {
        if (m_services.preferences)
        {
            m_services.preferences->setInt(kPedalHeelPosition, int(*heel));
        }
        m_pedalHeelPosition = heel;
    }
    // The preset depends on both values, so changing one resends it with the current other one.
    // While either is unset, the choice is stored but nothing is sent.
    if (m_pedalPlayingStyle && m_pedalHeelPosition)
    {
        const auto preset = PedalPlayingStyleContent::getPreset(*m_pedalPlayingStyle, *m_pedalHeelPosition);
        if (KadenzoInteropSender* interop = sender())
        {
            interop->setPedalPlayingStyle(*m_pedalHeelPosition == PedalHeelPosition::up, preset[0], preset[1],
                                          preset[2]);
        }
    }
    notifyListeners();
}

void DrumKitModel::sendPedalAssignment(std::optional<PedalAssignmentItem> item,
                                       PedalAssignmentDirection direction)
{
    const bool left = direction == PedalAssignmentDirection::left;
    std::optional<PedalAssignmentItem>& side = left ? m_pedalLeft : m_pedalRight;
    if (item)
    {
        if (m_services.preferences)
        {
            m_services.preferences->setInt(
                kPedalAssignmentItem + (left ? QStringLiteral("Left") : QStringLiteral("Right")), int(*item));
        }
        side = item;
    }
    // The fallback is only for sending: an unset left pedal is sent as hiHat, giving the arguments
    // 3 and 3, while its field stays none.
    const PedalAssignmentItem role =
        side.value_or(left ? PedalAssignmentItem::hiHat : PedalAssignmentItem::kick);
    if (KadenzoInteropSender* interop = sender())
    {
        interop->setPedalDrumkitRole(role == PedalAssignmentItem::hiHat ? 3 : 2, left ? 3 : 4);
    }
    notifyListeners();
}

void DrumKitModel::sendHaptics(std::optional<HapticsType> haptics)
{
    if (haptics)
    {
        if (m_services.preferences)
        {
            m_services.preferences->setInt(kHapticsStrength, int(*haptics));
        }
        m_hapticsType = haptics;
    }
    // Checks the field, not the argument, so a call with nullopt resends the strength already
    // chosen.
    if (m_hapticsType)
    {
        if (KadenzoInteropSender* interop = sender())
        {
            interop->setHaptics(int(*m_hapticsType));
        }
    }
    notifyListeners();
}

} // namespace kadenzo
