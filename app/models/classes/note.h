#pragma once

#include <QString>

#include <optional>

namespace kadenzo
{

// One played note of any input. The notes hub completes it.
struct Note
{
    QString deviceName;
    int note = 0;
    std::optional<double> velocity;
    int time = 0;
};

} // namespace kadenzo
