#pragma once

#include <QString>

namespace kadenzo
{

// The transport state of a session. Every index up to 1 means running.
enum class PlaybackType
{
    playing,
    countdown,
    paused,
};

inline bool isRunning(PlaybackType type)
{
    return int(type) <= 1;
}

QString debugName(PlaybackType value);

} // namespace kadenzo
