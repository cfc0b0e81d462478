#pragma once

#include "models/enums/form_validation_state.h"
#include "services/api/security_api_service.h"

#include <QDate>
#include <QFuture>
#include <QString>

#include <exception>
#include <functional>
#include <optional>

class QWidget;

namespace kadenzo
{

// Asks the user for a photo file; `chosen` gets its path, or none when the
// user chose nothing. UI thread.
using PhotoFilePicker =
    std::function<void(QWidget* context, std::function<void(std::optional<QString>)> chosen)>;
// Shows a date picker over the navigator that holds `context`, on `initial`
// (kept between `first` and `last`); `result` gets the day, none when
// cancelled. False (and nothing shown) without a navigator. UI thread.
using DatePicker = std::function<bool(QWidget* context, QDate initial, QDate first, QDate last,
                                      std::function<void(std::optional<QDate>)> result)>;

class ApiClient;
class UserApiService;
class UserModel;

// What the account pages reach outside the UI tree. The app's start owns the
// app's and hands it to the screens that open account pages; tests build
// their own. The pages keep a reference to it: it outlives them. UI thread.
struct AccountServices
{
    // The sign-in, sign-up and account calls; none: they cannot be made.
    SecurityApiService* security = nullptr;
    // The backend client (the environment and language switches); none:
    // they change nothing.
    ApiClient* api = nullptr;
    // The profile calls (the picture's upload and removal); none: they fail.
    UserApiService* userApi = nullptr;
    // The state models the calls refresh; unset: the UI tree's.
    std::function<AccountModels()> models;
    // The host's time-zone name; unset: asked through the bridge's sender.
    std::function<QFuture<QString>()> timeZone;
    // Reloads the signed-in user ("/users/self", after its second's wait).
    std::function<QFuture<void>(const AccountModels& models)> reloadUser;
    // The local sign-out reset with the given models; unset: it fails.
    std::function<QFuture<void>(const AccountModels& models)> clearUserState;
    // The first profile-completion step after a sign-up; `closed` runs when
    // it has gone. Unset: the step closes at once.
    std::function<void(QWidget* context, std::function<void()> closed)> openProfileStep;
    // The picture sheet's photo file; unset: the in-canvas file dialog.
    PhotoFilePicker pickPhotoFile;
    // The date of birth's day; unset: the calendar card in the canvas.
    DatePicker pickDate;
};

namespace AccountPages
{
// The client of `services`; null when it has none.
ApiClient* api(const AccountServices& services);
// The state models of `services`, else of the UI tree (any may be missing).
AccountModels models(const AccountServices& services);
// The user model among them; null when missing.
UserModel* userModel(const AccountServices& services);
// The host's time-zone name; an empty name when the host gives none (the
// server then keeps the account's zone). Never fails.
QFuture<QString> timeZone(const AccountServices& services);
// The banner state of a failed account call: the server's code as a state
// (none for a code without one); an answer that was no error body, or a
// failure that is no server error, shows the generic text.
std::optional<FormValidationState> failureState(std::exception_ptr error);
} // namespace AccountPages

} // namespace kadenzo
