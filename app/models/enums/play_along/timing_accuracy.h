#pragma once

#include "services/localization/text_lookup.h"

#include <QString>

namespace kadenzo
{

// The judgement of one note.
enum class TimingAccuracy
{
    missed,
    early,
    perfect,
    late,
    misplayed,
};

// The localised name ("Missed", "Early", ...).
QString translatedName(TimingAccuracy value, const TextLookup& texts);
QString debugName(TimingAccuracy value);

} // namespace kadenzo
