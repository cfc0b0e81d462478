/*
 * Gives the session's controls their shared models and their way out of the session screen.
 * fillIn() completes a partly filled struct from a model registry, and closeSessionScreen()
 * settles on one navigator and pops it.
 */
#include "widgets/play_along/session_app_models.h"

#include "models/provider/model_registry.h"
#include "models/state/course_model.h"
#include "models/state/drum_kit_model.h"
#include "models/state/notes_model.h"
#include "models/state/sensors_model.h"
#include "models/state/user_model.h"
#include "models/state/volume_model.h"
#include "utils/context/app_context.h"
#include "utils/context/model_scope.h"
#include "widgets/navigation/navigator.h"

namespace kadenzo
{

void SessionAppModels::fillIn(const QWidget* context)
{
    if (notes && sensors && course && user && volume && drumKit)
    {
        return;
    }
    // Pointers the caller has set win; only the gaps are looked up. The clock is not touched.
    ModelRegistry& models = ModelScope::modelsFor(context);
    notes = notes ? notes : models.get<NotesModel>();
    sensors = sensors ? sensors : models.get<SensorsModel>();
    course = course ? course : models.get<CourseModel>();
    user = user ? user : models.get<UserModel>();
    volume = volume ? volume : models.get<VolumeModel>();
    drumKit = drumKit ? drumKit : models.get<DrumKitModel>();
}

void closeSessionScreen(QWidget* context)
{
    Navigator* root = appContext().applicationKey;
    if (!root)
    {
        root = qobject_cast<Navigator*>(context);
    }
    if (!root)
    {
        // The last resort, used when `context` is not itself a navigator.
        root = Navigator::of(context);
    }
    if (root)
    {
        root->pop();
    }
}

} // namespace kadenzo
