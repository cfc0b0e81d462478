#pragma once

#include "models/state/state_model.h"

#include <cstdint>

namespace kadenzo
{

// The tab of the shell that is selected (0 home, 1 courses, 2 activity,
// 3 profile) and two requests of the first-run guide to open a suggested
// course. Outlives the shell, so a new shell shows the last tab. UI thread.
class TabBarModel : public StateModel
{
public:
    int64_t selectedIndex() const { return m_selectedIndex; }
    // Stores the index and notifies; the shell then shows that tab.
    void changeSelectedTabBar(int64_t index);

    // Set just before the courses tab is selected; the course list opens the
    // course and clears the flag. Setting them does not notify.
    bool openGettingStartedCourse = false;
    bool openAbsoluteBeginnersCourse = false;

private:
    int64_t m_selectedIndex = 0;
};

} // namespace kadenzo
