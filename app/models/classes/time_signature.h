#pragma once

#include <QString>

#include <cstdint>

namespace kadenzo
{

// One time-signature change of a song.
struct TimeSignature
{
    double time = 0.0; // seconds of song time from which it applies
    std::int64_t numerator = 4;
    std::int64_t denominator = 4;

    QString toString() const
    {
        return QString::number(time) + QStringLiteral(": ") + QString::number(numerator) + QLatin1Char('/') +
               QString::number(denominator);
    }
};

} // namespace kadenzo
