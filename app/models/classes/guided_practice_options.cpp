/*
 * Fills the practice settings from stored preferences, falling back to a default for each absent
 * value.
 */
#include "models/classes/guided_practice_options.h"

#include "services/storage/preferences.h"

#include <QString>

#include <cmath>

namespace kadenzo
{

GuidedPracticeOptions GuidedPracticeOptions::loadOptions(const Preferences& preferences, double chapterTempo)
{
    GuidedPracticeOptions options;
    options.adaptiveTempo = preferences.getBool(QLatin1String(kAdaptiveTempoKey)).value_or(true);
    options.autoPause = preferences.getBool(QLatin1String(kAutoPauseKey)).value_or(true);
    options.chapterTempo = chapterTempo;
    // A factor the player cannot use (a damaged file) counts as absent.
    const double percentage = preferences.getDouble(QLatin1String(kTempoPercentageKey)).value_or(0.7);
    // Only finite factors above zero pass: 0, -0.5 or infinity become 0.7, while 1.5 is kept
    // because there is no upper limit.
    options.tempoPercentage = std::isfinite(percentage) && percentage > 0.0 ? percentage : 0.7;
    return options;
}

} // namespace kadenzo
