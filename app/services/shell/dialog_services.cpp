/*
 * Builds services whose calls each return a future failed with a runtime_error, so callers meet an
 * ordinary failure.
 */
#include "services/shell/dialog_services.h"

#include "services/async_helpers.h"

#include <stdexcept>

namespace kadenzo
{

namespace
{
template <typename T> QFuture<T> failed(const char* what)
{
    return failedFuture<T>(std::make_exception_ptr(std::runtime_error(what)));
}

} // namespace

DialogServices standInDialogServices()
{
    // The preferences and clock pointers keep their null defaults. A function left unset here
    // would throw std::bad_function_call when called.
    DialogServices services;
    services.sendSurvey = [](const nlohmann::ordered_json&) { return failed<bool>("no backend"); };
    services.sendFeedback = [](const nlohmann::ordered_json&) { return failed<void>("no backend"); };
    services.openStoreReview = [] { return failed<std::optional<QUrl>>("no review page"); };
    services.getTooltip = [](int) { return failed<QByteArray>("no backend"); };
    services.logoutUser = [] { return failed<void>("no backend"); };
    return services;
}

} // namespace kadenzo
