#pragma once

#include <QString>

#include <optional>

namespace kadenzo
{

// The kind of a course reward.
enum class EarnedType
{
    tensionRod,
    drumHead,
    drumKeys,
};

// "EarnedTensionRods", "EarnedDrumHead", "EarnedDrumKey" by exact
// comparison; none for any other text.
inline std::optional<EarnedType> earnedTypeOf(const QString& type)
{
    if (type == QLatin1String("EarnedTensionRods"))
    {
        return EarnedType::tensionRod;
    }
    if (type == QLatin1String("EarnedDrumHead"))
    {
        return EarnedType::drumHead;
    }
    if (type == QLatin1String("EarnedDrumKey"))
    {
        return EarnedType::drumKeys;
    }
    return std::nullopt;
}

} // namespace kadenzo
