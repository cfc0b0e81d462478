#pragma once

#include <QString>

namespace kadenzo
{

// The kind of a play session as the backend records it.
enum class TrackingPlayMode
{
    freePlay,
    performance,
    practiceSong,
    practiceSection,
    practiceLoop,
    tutorial,
};

// "FreePlay", "Performance", "PracticeSong", "PracticeSection",
// "PracticeLoop", "Tutorial".
inline QString wireText(TrackingPlayMode mode)
{
    switch (mode)
    {
    case TrackingPlayMode::freePlay:
        return QStringLiteral("FreePlay");
    case TrackingPlayMode::performance:
        return QStringLiteral("Performance");
    case TrackingPlayMode::practiceSong:
        return QStringLiteral("PracticeSong");
    case TrackingPlayMode::practiceSection:
        return QStringLiteral("PracticeSection");
    case TrackingPlayMode::practiceLoop:
        return QStringLiteral("PracticeLoop");
    case TrackingPlayMode::tutorial:
        break;
    }
    return QStringLiteral("Tutorial");
}

} // namespace kadenzo
