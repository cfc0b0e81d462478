// The app module's entry point, as the engine calls it.
//
// The app module is a shared library exporting
//
//   GLINTEL_APP_ENTRY QWidget* glintel_app_main(glintel::Engine* engine,
//                                               int argc, const char* const* argv);
//
// It runs once on the UI thread, with the entry arguments as UTF-8 texts
// (argv[argc] is null). The app module talks to the host through
// engine->appMessenger(), opens native receive ports through
// engine->nativePorts() (and hands native code NativePorts::lumoApi()), finds
// its assets at engine->assetsPath(), and returns its root widget, which the
// view takes over. A null result means the app could not start.
#ifndef GLINTEL_APP_ENTRY_H
#define GLINTEL_APP_ENTRY_H

class QWidget;

namespace glintel
{
class Engine;
}

#define GLINTEL_APP_MAIN_NAME "glintel_app_main"
#define GLINTEL_APP_ENTRY extern "C" __attribute__((visibility("default")))

extern "C" typedef QWidget* (*GlintelAppMainFunction)(glintel::Engine* engine, int argc,
                                                      const char* const* argv);

#endif
