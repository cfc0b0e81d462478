#pragma once

#include "models/state/activity_model.h"

namespace kadenzo
{

class ClassroomApiService;
class Clock;
class CourseContent;
class ProfileApiService;

// What the classroom pages reach beyond the models: the enrolment details,
// other users' profiles, the statistics of a student and the clock that
// dates the tiles. The app builds it once its services exist; each page
// keeps a copy and hands it on to the pages it opens. UI thread.
struct ClassroomServices
{
    ClassroomApiService* classroom = nullptr;
    ProfileApiService* profiles = nullptr;
    ActivityModel::Dependencies activity;
    // Null: the system clock.
    Clock* clock = nullptr;
    // What a student's activity page and the homework's chapters read of the
    // courses (null: nothing opens).
    CourseContent* courses = nullptr;
};

} // namespace kadenzo
