#pragma once

#include "models/state/activity_model.h"
#include "models/state/classroom_model.h"
#include "models/state/course_model.h"
#include "models/state/follow_model.h"
#include "models/state/homework_model.h"
#include "services/analytics/activity_tracking_handler.h"

namespace kadenzo
{

class AnalyticsController;
class Clock;

// What the app's state models work with beyond the preferences: the start's
// services, which the providers hand to each model they build. A member left
// unset leaves its model without that service (its calls fail). The start
// owns it; it outlives the models. UI thread.
struct ModelServices
{
    // Where the models report usage events (none when null).
    AnalyticsController* analytics = nullptr;
    // What the models' own timers run on (null: the system's clock).
    Clock* clock = nullptr;
    // The notes hub's play-session tracking.
    ActivityTrackingHandler::Dependencies tracking;
    // The statistics (without `account`, which the provider adds).
    ActivityModel::Dependencies activity;
    FollowModel::Dependencies follow;
    // The homework and classroom (without `account`, which the provider adds).
    HomeworkModel::Dependencies homework;
    ClassroomModel::Dependencies classroom;
    // The practice loops, the skill-tag catalogue and the guided path's progress.
    CourseModel::Services courses;
};

} // namespace kadenzo
