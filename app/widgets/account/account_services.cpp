#include "widgets/account/account_services.h"

#include "models/provider/model_registry.h"
#include "models/responses/error_response.h"
#include "models/state/course_model.h"
#include "models/state/drum_kit_model.h"
#include "models/state/follow_model.h"
#include "models/state/notes_model.h"
#include "models/state/position_model.h"
#include "models/state/user_model.h"
#include "services/api/api_client.h"
#include "services/async_helpers.h"
#include "services/kadenzo_interop_sender.h"
#include "utils/context/app_context.h"

#include <QLoggingCategory>

namespace kadenzo
{

namespace
{
Q_LOGGING_CATEGORY(lcAccountPages, "kadenzo.account")

// The ten token, device, feedback and app-version states all read the
// generic text; this one stands for a failure that is no server error.
constexpr FormValidationState kGenericIssueState = FormValidationState::invalidAppVersion;
} // namespace

namespace AccountPages
{
ApiClient* api(const AccountServices& services)
{
    return services.api;
}

AccountModels models(const AccountServices& services)
{
    if (services.models)
    {
        return services.models();
    }
    ModelRegistry* registry = appContext().models;
    if (registry == nullptr)
    {
        return {};
    }
    return AccountModels{registry->find<UserModel>(),     registry->find<DrumKitModel>(),
                         registry->find<NotesModel>(),    registry->find<CourseModel>(),
                         registry->find<PositionModel>(), registry->find<FollowModel>()};
}

UserModel* userModel(const AccountServices& services)
{
    // The account's user state is the user model.
    return dynamic_cast<UserModel*>(models(services).user.get());
}

QFuture<QString> timeZone(const AccountServices& services)
{
    QFuture<QString> asked;
    if (services.timeZone)
    {
        asked = services.timeZone();
    }
    else if (KadenzoInteropSender* sender = appContext().sender ? appContext().sender() : nullptr)
    {
        asked = sender->getTimeZone();
    }
    else
    {
        qCWarning(lcAccountPages) << "no host to ask for the time zone";
        return QtFuture::makeReadyFuture(QString());
    }
    Completer<QString> completer;
    whenFinished(
        unowned, asked, [completer](QString zone) mutable { completer.complete(std::move(zone)); },
        [completer](std::exception_ptr) mutable
        {
            qCWarning(lcAccountPages) << "the host gave no time zone; the request goes without one";
            completer.complete(QString());
        });
    return completer.future();
}

std::optional<FormValidationState> failureState(std::exception_ptr error)
{
    try
    {
        if (error)
        {
            std::rethrow_exception(error);
        }
    }
    catch (const ErrorResponse& response)
    {
        // An answer that was no error body at all (a server fault) is not
        // a code the server chose to send: the generic text says so.
        // Nor is a code this app does not know (a refused sign-in, say):
        // the server answered, so it is no network issue either.
        if (response.message.startsWith(QStringLiteral("http-")))
        {
            return kGenericIssueState;
        }
        return response.state().value_or(kGenericIssueState);
    }
    catch (const std::exception& other)
    {
        qCWarning(lcAccountPages) << "an account call failed:" << other.what();
    }
    catch (...)
    {
        qCWarning(lcAccountPages) << "an account call failed";
    }
    return kGenericIssueState;
}
} // namespace AccountPages

} // namespace kadenzo
