#pragma once

namespace kadenzo
{

class BackendServices;
class CourseContent;
class DrumKitApiService;

// What the shell's root and its tab shell reach beyond the models: the
// backend client (token headers, failed requests, the user's data), the
// electronic kit presets and the courses' content. The start owns them;
// they outlive the shell. UI thread.
struct ShellServices
{
    BackendServices& backend;
    DrumKitApiService& drumKits;
    CourseContent& courses;
};

} // namespace kadenzo
