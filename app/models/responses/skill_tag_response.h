#pragma once

#include "models/enums/skill_tag_type.h"

#include <QString>

#include <cstdint>

namespace kadenzo
{

// One skill tag of the server's catalogue.
struct SkillTagResponse
{
    std::int64_t id = 0;
    SkillTagType type = SkillTagType::groove;
    QString name;
};

} // namespace kadenzo
