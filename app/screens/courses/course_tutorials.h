#pragma once

#include "models/database/course.h"
#include "models/enums/chapter_level.h"

#include <QPointer>

#include <functional>
#include <optional>

class QWidget;

namespace kadenzo
{

class Preferences;

// The dialogs shown once over a course's first opened chapter: the
// getting-started course steps through the difficulty levels, any other
// course shows the practice and then the perform dialog. Whether they were
// shown is kept in the preferences; with none, nothing is shown.
class CourseTutorials
{
public:
    struct Steps
    {
        // The steps stop (and `done` runs) once it is gone.
        QPointer<QObject> owner;
        // The window the dialogs are shown over.
        std::function<QWidget*()> context;
        // Shows the level a difficulty step is about.
        std::function<void(ChapterLevel)> showLevel;
    };

    // Runs them if due for `course` opened at `initialLevel`; `done` runs
    // once they are closed (at once when none is due).
    static void run(Preferences* preferences, const Course& course, std::optional<ChapterLevel> initialLevel,
                    Steps steps, std::function<void()> done);

private:
    static void difficultyStep(Steps steps, int level, std::function<void()> done);
};

} // namespace kadenzo
