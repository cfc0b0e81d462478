#pragma once

#include <QString>

#include <optional>

namespace kadenzo
{

// A drum note that was just played, from any input.
struct Note
{
    QString deviceName; // "manual" for on-screen pads and computer keys
    int note = 0;       // 146 stands for a half-open hi-hat
    std::optional<double> velocity;
    int time = 0;
};

} // namespace kadenzo
