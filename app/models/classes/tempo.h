#pragma once

#include <QString>

namespace kadenzo
{

// One entry of a song's tempo map.
struct Tempo
{
    double time = 0.0; // seconds of song time from which it applies
    double bpm = 0.0;

    QString toString() const { return QString::number(time) + QStringLiteral(": ") + QString::number(bpm); }
};

} // namespace kadenzo
