#pragma once

#include "services/localization/text_lookup.h"

#include <QString>

namespace kadenzo
{

// How a chapter is played.
enum class PlayAlongMode
{
    performance,
    practice,
    tutorial,
};

// The localised full name ("Performance Mode", "Free Practice", "Tutorial").
QString fullName(PlayAlongMode value, const TextLookup& texts);
QString debugName(PlayAlongMode value);

} // namespace kadenzo
