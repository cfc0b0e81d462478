#pragma once

#include "models/database/course.h"
#include "screens/courses/course_detail_screen.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>

namespace kadenzo
{

class ClockTimer;
class CourseModel;

// The rewards a course page plays after a session, one after another: the
// new tension rods, the drum head, the drum keys, then the path filling to
// the next chapter, which the page reveals. Then the chapters are read
// again and the chapter reselected (and after the tutorial course's last
// level, what comes next). UI thread.
class CourseRewardSequence : public QObject
{
    Q_OBJECT
public:
    // What it asks of the page.
    struct Screen
    {
        std::function<Course()> currentCourse;
        std::function<void()> hidePopover;
        // Fills the path from chapter `pathIndex` to the next one.
        std::function<void(int pathIndex)> revealUnlock;
    };

    // `shownDrumKeys`: the drum keys the page shows before the first reward.
    CourseRewardSequence(CourseModel* model, const CourseDetailScreen::Services& services,
                         std::int64_t courseId, int shownDrumKeys, Screen screen);
    ~CourseRewardSequence() override;

    void start();
    bool isRunning() const { return m_running; }
    // The drum keys last announced.
    int shownDrumKeys() const { return m_shownDrumKeys; }

private:
    // What one run of the sequence carries from step to step.
    struct Run;
    void step(std::shared_ptr<Run> rewards, int step);
    void finish(std::shared_ptr<Run> rewards);

    CourseModel* m_model;
    const CourseDetailScreen::Services& m_services;
    std::int64_t m_courseId;
    int m_shownDrumKeys;
    Screen m_screen;
    bool m_running = false;
    std::unique_ptr<ClockTimer> m_unlockTimer;
};

} // namespace kadenzo
