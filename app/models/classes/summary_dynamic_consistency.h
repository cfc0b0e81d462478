#pragma once

namespace kadenzo
{

enum class DynamicConsistencyType
{
    hands,
    feet,
};

struct SummaryDynamicConsistencyItem
{
    DynamicConsistencyType type = DynamicConsistencyType::hands;
    double value = 0.0; // 0 when there is none
    bool hasHits = false;
};

// How even the dynamics of a run were, for hands, feet and in total.
struct SummaryDynamicConsistency
{
    SummaryDynamicConsistencyItem hands{DynamicConsistencyType::hands};
    SummaryDynamicConsistencyItem feet{DynamicConsistencyType::feet};
    double total = 0.0;
};

} // namespace kadenzo
