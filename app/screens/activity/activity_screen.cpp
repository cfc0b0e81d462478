/*
 * Hosts the statistics widget in a titled page and decides when its data is loaded. A verified
 * user's data loads at construction. On the shared model the page also follows the user model,
 * showing an invitation to guests and loading again after a sign-in.
 */
#include "screens/activity/activity_screen.h"

#include "models/provider/model_registry.h"
#include "models/state/activity_model.h"
#include "models/state/course_model.h"
#include "models/state/user_model.h"
#include "screens/activity/activity_widget.h"
#include "screens/profile/profile_creation_card.h"
#include "services/analytics/courses_analytics.h"
#include "services/async_helpers.h"
#include "utils/context/app_context.h"
#include "utils/styles/localization_extension.h"
#include "widgets/page/page_scaffold.h"

#include <QVBoxLayout>

namespace kadenzo
{

// With a null `model` the registry must hold an ActivityModel, as the result is dereferenced
// unchecked.
ActivityScreen::ActivityScreen(ModelRegistry& models, ScreenFactory& screens, ActivityModel* model,
                               Clock& clock, CourseContent* courses, QWidget* parent)
    : QWidget(parent), m_models(models), m_screens(screens),
      m_model(model ? *model : *models.get<ActivityModel>())
{
    setObjectName(QStringLiteral("ActivityScreen"));
    m_activity = new ActivityWidget(
        m_model, models.get<CourseModel>(), screens, courses, [this] { return verifiedUser(); }, clock);
    PageScaffoldOptions options;
    options.title = localizations(this).activityTitle();
    m_scaffold = new PageScaffold(m_activity, options, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scaffold);

    const bool verified = verifiedUser();
    if (verified)
    {
        load();
    }
    CoursesAnalytics::activityTapped(verified, appContext().analytics());

    // The own statistics need an account: a guest is shown the way to one
    // instead of an empty page, and the page loads once they sign in.
    UserModel* user = m_models.get<UserModel>();
    // A model passed in gets neither the invitation nor the account tracking.
    if (!model && user)
    {
        m_activity->setInvitation(new ProfileCreationCard(m_screens));
        // Set before followAccount() runs, so a verified user's data is not loaded twice.
        m_loaded = verified;
        connect(user, &StateModel::changed, this, &ActivityScreen::followAccount);
        followAccount();
    }
}

void ActivityScreen::load()
{
    // A failed load shows why, with a way to retry.
    whenFinished(
        this, m_model.refreshData(), [] {}, [](std::exception_ptr) {});
}

// Loads only on the step from unverified to verified; further changes of a verified user do
// nothing.
void ActivityScreen::followAccount()
{
    const UserModel* user = m_models.get<UserModel>();
    m_activity->showInvitation(user && !user->user().has_value());
    const bool verified = verifiedUser();
    if (verified && !m_loaded)
    {
        load();
    }
    // Falls back to false on sign-out, so the next sign-in loads again.
    m_loaded = verified;
}

ActivityScreen::~ActivityScreen() = default;

// A missing user model counts as unverified.
bool ActivityScreen::verifiedUser() const
{
    const UserModel* user = m_models.get<UserModel>();
    return user != nullptr && user->hasVerifiedUser();
}

} // namespace kadenzo
