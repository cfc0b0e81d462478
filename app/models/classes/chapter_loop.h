#pragma once

#include "models/responses/skill_tag_response.h"

#include <QList>

#include <cstdint>

namespace kadenzo
{

// One practice loop of a chapter part. The marker note and velocity name the
// song section it practises.
struct ChapterLoop
{
    std::int64_t id = 0; // the chapter_part_tags row
    std::int64_t partId = 0;
    std::int64_t note = 0;
    std::int64_t velocity = 0;
    bool isCompleted = false;
    QList<SkillTagResponse> tags;
};

} // namespace kadenzo
