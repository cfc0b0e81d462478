#pragma once

namespace kadenzo
{

// What the tutorial's speech bubble says: praise, the prompt to hit the
// next notes, or one of the introductory texts.
enum class TutorialBubbleType
{
    perfect,
    hitNow,
    tutorial1,
    tutorial2,
    tutorial3,
    tutorial4,
    tutorial5,
};

} // namespace kadenzo
