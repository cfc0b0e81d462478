/*
 * Gives the play-along enums their debug and user texts. The functions use the enum value as an
 * unchecked index into a local array, so a value added or moved in an enum needs the same change
 * in its arrays here. The debug names are fixed, while the other two functions look up a key in
 * the texts handed in.
 */
#include "models/enums/play_along/midi_velocity.h"
#include "models/enums/play_along/play_along_mode.h"
#include "models/enums/play_along/playback_type.h"
#include "models/enums/play_along/timing_accuracy.h"

#include "services/localization/text_lookup.h"

namespace kadenzo
{

QString debugName(MidiVelocity value)
{
    static const char* const names[] = {"soft", "normal", "hard"};
    return QStringLiteral("MidiVelocity.") + QLatin1String(names[int(value)]);
}

QString debugName(PlaybackType value)
{
    static const char* const names[] = {"playing", "countdown", "paused"};
    return QStringLiteral("PlaybackType.") + QLatin1String(names[int(value)]);
}

QString translatedName(TimingAccuracy value, const TextLookup& texts)
{
    static const char* const keys[] = {"hitMissed", "hitEarly", "hitPerfect", "hitLate", "hitMisplayed"};
    return textOf(texts, QLatin1String(keys[int(value)]));
}

QString debugName(TimingAccuracy value)
{
    static const char* const names[] = {"missed", "early", "perfect", "late", "misplayed"};
    return QStringLiteral("TimingAccuracy.") + QLatin1String(names[int(value)]);
}

QString fullName(PlayAlongMode value, const TextLookup& texts)
{
    // The keys follow no common pattern, so they cannot be derived from debugName(): practice,
    // index 1, reads "freePracticeModeName".
    static const char* const keys[] = {"performanceModeTitle", "freePracticeModeName", "tutorialMode"};
    return textOf(texts, QLatin1String(keys[int(value)]));
}

QString debugName(PlayAlongMode value)
{
    static const char* const names[] = {"performance", "practice", "tutorial"};
    return QStringLiteral("PlayAlongMode.") + QLatin1String(names[int(value)]);
}

} // namespace kadenzo
