#pragma once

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
QString fullName(PlayAlongMode value);
QString debugName(PlayAlongMode value);

} // namespace kadenzo
