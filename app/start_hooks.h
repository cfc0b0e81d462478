#pragma once

namespace kadenzo
{

class BackendServices;
class CoursesApiService;
class CoursesDatabaseService;
class DrumKitApiService;
class ModelRegistry;

// The shell's hooks that the start's own services and models serve, one
// function per subsystem; installAppHooks calls each once at start-up.
// The services and models must outlive the hooks (AppStart resets them
// when it goes). UI thread.

// Backend client: the token headers, the stored failed requests and the
// signed-in user's data for the models of `models`.
void installBackendHooks(BackendServices& backend, ModelRegistry& models);
// Courses: the stored chapters and tooltips, a course fetched and stored,
// and the metal course and the open course's chapters of the course model
// of `models`.
void installCoursesHooks(CoursesDatabaseService& database, CoursesApiService& api, ModelRegistry& models);
// Device state: the electronic kit presets.
void installDeviceHooks(DrumKitApiService& drumKits);

} // namespace kadenzo
