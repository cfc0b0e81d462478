#pragma once

namespace kadenzo
{

// The kind of a skill tag; server texts "Groove" and "Fill".
enum class SkillTagType
{
    groove,
    fill,
};

} // namespace kadenzo
