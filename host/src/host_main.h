// The program: single-instance hand-over, the main window, the update
// checker and the event loop.
#ifndef KADENZO_HOST_MAIN_H
#define KADENZO_HOST_MAIN_H

#include <QUrl>

namespace kadenzo::host
{

class GlintelWindow;
class UpdateChecker;

// The window's fixed parameters.
extern const char* const kWindowClass;
extern const char* const kWindowTitle;

// The backend's base address: the build setting, or KADENZO_API_BASE_URL in
// the environment.
QUrl ConfiguredApiBase();
// The staging backend's base address, which the app module's developer
// tools switch to: the build setting, or KADENZO_STAGING_API_BASE_URL in the
// environment.
QUrl ConfiguredStagingApiBase();

// Debug messages are off unless asked for: KADENZO_DEBUG_LOG=1 turns them
// all on, and QT_LOGGING_RULES (for example "kadenzo.api.debug=true") picks
// categories, as it overrides these defaults.
void ApplyLoggingDefaults();

// What the application object is built with; call before it exists. The
// window and every picture are drawn in software: a video frame is turned
// into a picture on the CPU instead of through a GPU context, which on a
// machine without a GPU driver would load a software renderer of some
// 60 MB that stays for the rest of the run.
void ApplyApplicationAttributes();

// Opens the main window; only when it and its view exist is it set to quit
// on close and the update checker initialised.
bool StartMainWindow(GlintelWindow& window, UpdateChecker& updates);

int RunKadenzo(int argc, char** argv);

} // namespace kadenzo::host

#endif
