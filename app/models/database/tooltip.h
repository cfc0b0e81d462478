#pragma once

#include <QString>

#include <cstdint>

namespace kadenzo
{

// One stored glossary entry (a `tooltips` row).
struct Tooltip
{
    std::int64_t id = 0;
    QString text;
    QString sampleFile; // the file name of its audio sample
};

} // namespace kadenzo
