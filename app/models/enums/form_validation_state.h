#pragma once

#include "services/localization/text_lookup.h"

#include <QString>

#include <optional>

namespace kadenzo
{

// The form and server error states of the account forms, in declaration
// order. Compared by identity only; never stored or sent.
enum class FormValidationState
{
    formMissingFields,
    emailMissing,
    passwordInvalid,
    emailInvalid,
    wrongEmail,
    emailEmpty,
    sameEmail,
    emailNotVerified,
    wrongPassword,
    usernameTooLong,
    nameTooLong,
    nameInvalid,
    nameMissing,
    usernameEmpty,
    usernameInvalid,
    idInvalid,
    ratingMissing,
    passwordShort,
    usernameExists,
    codeInvalid,
    invalidCode,
    expiredCode,
    missingDevice,
    inputNone,
    emailExists,
    acceptTermsMissing,
    passwordsDoNotMatch,
    issuerInvalid,
    audienceInvalid,
    tokenExpired,
    codeHashInvalid,
    notLoggedIn,
    invalidCredentials,
    invalidDevice,
    invalidDeviceModel,
    invalidFeedback,
    invalidAppVersion,
    networkIssue,
    codeResent,
    studentEnrollmentNotFound,
    teacherIsNotTeachingStudent,
    studentAlreadyExist,
    studentAlreadyAcceptedInvitation,
    noAccessToNotes,
    noteNotFound,
    noAccessToHomework,
    userIsNotATeacher,
    userIsATeacher,
    userIsNotAStudent,
};

inline constexpr int kFormValidationStateCount = 49;

// The state a server error code stands for; none for a code the server
// does not send.
std::optional<FormValidationState> formValidationStateFromCode(const QString& code);
// The server's code of a state; empty for the three states set locally.
QString formValidationStateCode(FormValidationState state);

// The user text of a state, read by `texts` (the current language's, for
// the app). Values without a text of their own read the generic one; the
// classroom values are fixed English texts.
QString userMessage(FormValidationState state, const TextLookup& texts);

} // namespace kadenzo
