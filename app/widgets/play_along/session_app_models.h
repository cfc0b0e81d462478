#pragma once

class QWidget;

namespace kadenzo
{

class Clock;
class CourseModel;
class DrumKitModel;
class NotesModel;
class SensorsModel;
class UserModel;
class VolumeModel;

// The app-wide models that the session's bottom bar and its controls work
// on. Those left null are looked up around `context` (its model scope, else
// the app's registry) by fillIn(). They live for the process. UI thread.
struct SessionAppModels
{
    NotesModel* notes = nullptr;
    SensorsModel* sensors = nullptr;
    CourseModel* course = nullptr;
    UserModel* user = nullptr;
    VolumeModel* volume = nullptr;
    DrumKitModel* drumKit = nullptr;
    // Times the dialogs' delays; the system clock when null.
    Clock* clock = nullptr;

    void fillIn(const QWidget* context);
};

// Closes the session's screen: the top page of the app's root navigator,
// else of the navigator that holds `context`. UI thread.
void closeSessionScreen(QWidget* context);

} // namespace kadenzo
